#pragma once
// The pieces of libglimmet-net.so; only glimmet_net_entry() leaves the module.
#include "common/NetModule.h"

net::FtpSession* newCurlFtpSession(const net::FtpLogin& login);
net::Keyring* newSecretKeyring(net::LogSink log);
