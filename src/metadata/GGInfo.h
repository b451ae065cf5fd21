#pragma once
#include "common/UserMessage.h"
#include "metadata/CameraDatabase.h"
#include "metadata/ImageInfo.h"
#include "metadata/InfoOptions.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

// The information record of an image file: segments, EXIF (with maker notes) or JFIF/APP12
// data, the comment block, the embedded thumbnail and the derived photographic values.
// The file is read once, through a map, and only its head is touched. Message boxes the
// reading would show (a file that cannot be read, "Invalid File", "GGInfo Error # n", the
// EXIF reader's own) are added to *messages in order; the record filled up to the failure is
// returned all the same.
//
// detail says whether the caller reads exifText and exifTable: building them is most of
// the work of a read, and only the full listings (properties window, `glimmet-cli exif`,
// `info` without --fields) show them. With EXIFDetail::Values both stay empty and
// hasEXIF tells an EXIF file; every other field is the same.
ImageInfo GGInfo(const std::string& path, const InfoOptions& options, const CameraDatabase& cameras,
                 std::vector<UserMessage>* messages = nullptr,
                 EXIFDetail detail = EXIFDetail::Full);
// The same with the per-user camera database.
ImageInfo GGInfo(const std::string& path, const InfoOptions& options,
                 std::vector<UserMessage>* messages = nullptr,
                 EXIFDetail detail = EXIFDetail::Full);

// True for a message of GGInfo that means the file could not be read as a JPEG at all (it is
// missing or unreadable, or its marker segments cannot be walked): its record is empty.
bool IsUnreadableFileMessage(const UserMessage& m);
// The same test for a reader that does not build the record (the EXIF listings): the
// message GGInfo would give, or nothing when the file's segments can be read.
std::optional<UserMessage> UnreadableJpegMessage(const std::string& path);

// The same over bytes already in memory.
ImageInfo GGInfoFromBytes(std::span<const uint8_t> bytes, const InfoOptions& options,
                          const CameraDatabase& cameras,
                          std::vector<UserMessage>* messages = nullptr,
                          EXIFDetail detail = EXIFDetail::Full);

// Fills the EXIF-derived fields of info from the reader's table (GGInfo's EXIF branch).
// imageWidth/imageHeight must be set already (the fields of view depend on them).
void MapEXIFToInfo(ImageInfo& info, const EXIFData& exif, const InfoOptions& options,
                   const CameraDatabase& cameras);

// The focal-length fields (focalLength, focalLength35, zoom, fields of view) for an actual
// focal length f (mm), a converter factor k and the camera's reference pair. stored35 is the
// file's own 35 mm equivalent (EXIF 41989, 0 when absent): for a camera whose pair is only
// estimated it replaces the estimate (times k, without the "*").
void ApplyFocalLength(ImageInfo& info, double f, double k, const FocalReference& ref,
                      double stored35 = 0);
