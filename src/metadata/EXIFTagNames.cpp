/*
 * Turns a directory entry's numeric tag into the name shown for it. The Interoperability directory
 * has its own fixed names; every other directory tries the camera model's maker-note group first,
 * then the sorted kTagNames table, then "Unknown". Nothing is stored between calls.
 */
#include "metadata/EXIFReader.h"

#include <algorithm>
#include <iterator>

namespace {

struct TagNameRow {
    uint32_t tag;
    const char* name;
};

// Sorted by tag. 37399 is written with a space and 41495 without: files and reports of
// earlier versions carry these spellings.
constexpr TagNameRow kTagNames[] = {
    {254, "NewSubFileType"},
    {256, "ImageWidth"},
    {257, "ImageLength"},
    {258, "BitsPerSample"},
    {259, "Compression"},
    {262, "PhotometricInterpretation"},
    {266, "FillOrder"},
    {269, "DocumentName"},
    {270, "ImageDescription"},
    {271, "Make"},
    {272, "Model"},
    {273, "StripOffsets"},
    {274, "Orientation"},
    {277, "SamplesPerPixel"},
    {278, "RowsPerStrip"},
    {279, "StripByteCounts"},
    {282, "XResolution"},
    {283, "YResolution"},
    {284, "PlanarConfiguration"},
    {296, "ResolutionUnit"},
    {301, "TransferFunction"},
    {305, "Software"},
    {306, "DateTime"},
    {315, "Artist"},
    {318, "WhitePoint"},
    {319, "PrimaryChromaticities"},
    {322, "TileWidth"},
    {323, "TileLength"},
    {324, "TileOffsets"},
    {325, "TileByteCounts"},
    {330, "SubIFDs"},
    {342, "TransferRange"},
    {347, "JPEGTables"},
    {512, "JPEGProc"},
    {513, "JPEGInterchangeFormat"},
    {514, "JPEGInterchangeFormatLength"},
    {529, "YCbCrCoefficients"},
    {530, "YCbCrSubSampling"},
    {531, "YCbCrPositioning"},
    {532, "ReferenceBlackWhite"},
    {33421, "CFARepeatPatternDim"},
    {33422, "CFAPattern"},
    {33423, "BatteryLevel"},
    {33432, "Copyright"},
    {33434, "ExposureTime"},
    {33437, "FNumber"},
    {33723, "IPTC/NAA"},
    {34665, "ExifOffset"},
    {34675, "InterColorProfile"},
    {34850, "ExposureProgram"},
    {34852, "SpectralSensitivity"},
    {34853, "GPSInfo"},
    {34855, "ISOSpeedRatings"},
    {34856, "OECF"},
    {34857, "Interlace"},
    {34858, "TimeZoneOffset"},
    {34859, "SelfTimerMode"},
    {36864, "ExifVersion"},
    {36867, "DateTimeOriginal"},
    {36868, "DateTimeDigitized"},
    {37121, "ComponentsConfiguration"},
    {37122, "CompressedBitsPerPixel"},
    {37377, "ShutterSpeedValue"},
    {37378, "ApertureValue"},
    {37379, "BrightnessValue"},
    {37380, "ExposureBiasValue"},
    {37381, "MaxApertureValue"},
    {37382, "SubjectDistance"},
    {37383, "MeteringMode"},
    {37384, "LightSource"},
    {37385, "Flash"},
    {37386, "FocalLength"},
    {37387, "FlashEnergy"},
    {37388, "SpatialFrequencyResponse"},
    {37389, "Noise"},
    {37390, "FocalPlaneXResolution"},
    {37391, "FocalPlaneYResolution"},
    {37392, "FocalPlaneResolutionUnit"},
    {37393, "ImageNumber"},
    {37394, "SecurityClassification"},
    {37395, "ImageHistory"},
    {37396, "SubjectLocation"},
    {37397, "ExposureIndex"},
    {37398, "TIFF/EP Standard ID"},
    {37399, "Sensing Method"},
    {37500, "MakerNote"},
    {37510, "UserComment"},
    {37520, "SubSecTime"},
    {37521, "SubSecTimeOriginal"},
    {37522, "SubSecTimeDigitized"},
    {40960, "FlashPixVersion"},
    {40961, "ColorSpace"},
    {40962, "ExifImageWidth"},
    {40963, "ExifImageLength"},
    {40965, "InteroperabilityOffset"},
    {41483, "FlashEnergy"},
    {41484, "SpatialFrequencyResponse"},
    {41486, "FocalPlaneXResolution"},
    {41487, "FocalPlaneYResolution"},
    {41488, "FocalPlaneResolutionUnit"},
    {41492, "SubjectLocation"},
    {41493, "ExposureIndex"},
    {41495, "SensingMethod"},
    {41728, "FileSource"},
    {41729, "SceneType"},
};

// Binary search of kTagNames, which is why the table must stay sorted by tag: a row out of order
// can be missed. Different tags may share a name (37387 and 41483 both give "FlashEnergy"), so a
// name does not identify a tag.
const char* dictionaryName(uint32_t tag)
{
    auto it = std::lower_bound(std::begin(kTagNames), std::end(kTagNames), tag,
                               [](const TagNameRow& r, uint32_t t) { return r.tag < t; });
    // When the tag is absent, lower_bound lands on the next larger tag: 275 lands on 277
    // "SamplesPerPixel", fails the equality test and gives nullptr, while 274 gives "Orientation".
    return it != std::end(kTagNames) && it->tag == tag ? it->name : nullptr;
}

} // namespace

const char* TagNameOf(uint32_t tag, bool interoperability, MakerNoteGroup group)
{
    // Interoperability entries are named only from this switch. Neither the maker-note names nor
    // the dictionary are consulted, and unlisted tags get their own "Unknown Interoperability
    // Tag".
    if (interoperability) {
        switch (tag) {
        case 1: return "InteroperabilityIndex";
        case 2: return "InteroperabilityVersion";
        case 4096: return "RelatedImageFileFormat";
        case 4097: return "RelatedImageWidth";
        case 4098: return "RelatedImageLength";
        default: return "Unknown Interoperability Tag";
        }
    }
    // In every other directory, a name from the model's maker-note group wins over the dictionary
    // whenever it returns one, even for tags the dictionary also knows.
    if (const char* own = MakerNoteTagName(group, tag)) return own;
    const char* name = dictionaryName(tag);
    // Tags found in neither source give "Unknown", never nullptr, so callers can use the result
    // directly.
    return name ? name : "Unknown";
}

std::string TagName(uint32_t tag, const std::string& ifdName, const std::string& cameraModel)
{
    // The directory is matched by exact text, so only "Interoperability IFD" selects the
    // interoperability names. The group is derived from the camera model on every call.
    return TagNameOf(tag, ifdName == "Interoperability IFD", makerNoteGroup(cameraModel));
}
