#include "Pixels.h"

#include <string.h>

namespace {
// The first 27 characters are the file tag; callers get the date after them.
const char kIdent[] = "$CmsFile: Resample $ $Date:2003.7.05.00.00.0  $";
const size_t kTagLength = 27;
} // namespace

extern "C" char* version(char* buffer) {
    if (!buffer) return nullptr;
    memcpy(buffer, kIdent + kTagLength, sizeof(kIdent) - kTagLength);
    return buffer;
}
