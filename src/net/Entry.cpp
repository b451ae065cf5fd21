/*
 * Hands out the module's one function table, built once on the first call.
 */
#include "net/NetParts.h"

extern "C" __attribute__((visibility("default"))) const net::Entry* glimmet_net_entry()
{
    static const net::Entry entry{net::kAbi, newCurlFtpSession, newSecretKeyring};
    return &entry;
}
