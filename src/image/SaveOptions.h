#pragma once

// How the image commands write a picture; the windows and glimmet-cli fill it from the
// user's settings (settings/OptionsFromSettings.h).
struct SaveOptions {
    int quality = 80;            // JPEG quality 1..100
    bool keepImageData = true;   // carry the original's EXIF/APP12 block and comment over
    bool keepFileDate = true;    // a rewritten file keeps its access and write times
};
