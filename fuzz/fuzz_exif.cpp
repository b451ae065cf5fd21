// libFuzzer target: the EXIF/TIFF directory reader on arbitrary bytes, including the text
// dump, the maker-note decoders and every lookup a caller makes afterwards.
#include "metadata/EXIFReader.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const EXIFData d = GetEXIFData(std::span<const uint8_t>(data, size));
    if (!d.isEXIF()) return 0;
    const TagTable& t = d.Table();
    for (size_t r = 0; r <= t.upperRow() && r < 64; ++r)
        for (int c = 0; c <= 9; ++c) (void)t.Cell(r, c);
    TagValues v;
    for (uint32_t tag : {272u, 33434u, 34855u, 37500u, 37510u}) {
        (void)d.GetTagValues(tag, v);
        (void)d.GetTagString(tag);
    }
    (void)d.GetMakerNoteValue("ISO");
    return 0;
}
