#pragma once
#include <cstdint>
#include <string>
#include <vector>

// A folder of photo-like JPEG files with camera-style EXIF data, made by the program's own
// code, so the viewer has something realistic to show on a fresh machine.
struct DemoPicture {
    std::string fileName;
    std::string make, model;    // empty make: the file carries no EXIF block
    std::string dateTime;       // "YYYY:MM:DD HH:MM:SS"
    uint32_t exposureNum = 1, exposureDen = 125;
    uint32_t fNumberTenths = 56;   // f/5.6
    uint16_t iso = 100;
    uint32_t focalTenthsMm = 80;   // 8.0 mm
    uint16_t flash = 0;
    int32_t biasThirds = 0;        // exposure bias in thirds of a stop
    std::string comment;        // a JPEG comment segment when not empty
    int scene = 0;              // which landscape the picture shows
};

// The dozen pictures of the demo folder.
const std::vector<DemoPicture>& demoPictures();

// 24-bit RGB pixels (top row first) of a generated landscape.
std::vector<uint8_t> renderDemoScene(int scene, int width, int height);

// The complete JPEG file of one demo picture.
std::string buildDemoJpeg(const DemoPicture& pic, int width = 640, int height = 480);

// Writes every demo picture into `dir` (created if needed). Returns the number written;
// on failure `error` says what went wrong.
int writeDemoFolder(const std::string& dir, std::string& error);
