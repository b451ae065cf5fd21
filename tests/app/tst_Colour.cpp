// Colour-managed display: an Adobe RGB picture is shown in the display's colours (sRGB here)
// on both the showing and the preparing path, a picture without a profile is shown as
// decoded, and Image Properties names the profile.
#include "app/AppGlobals.h"
#include "app/DisplayImage.h"
#include "app/ImagePrefetcher.h"
#include "app/frmGeekInfo.h"
#include "app/frmMain.h"
#include "image/ColourProfile.h"
#include "image/cJPG.h"
#include "metadata/JpegBuilder.h"
#include "settings/cPrefs.h"
#include "support/QtTestHome.h"

#include <QTemporaryDir>
#include <lcms2.h>

namespace {

// The sample is used as a picture that has an embedded profile; its name is given in the Image
// Properties check below.
const QString kAdobe = QString(GLIMMET_SAMPLES_DIR) + "/ExifTool.jpg";
const QString kPlain = QString(GLIMMET_SAMPLES_DIR) + "/DSCN0010.jpg";   // no profile

// Copies the raw bytes of a decoded picture, so two pictures compare byte for byte, padding
// included.
std::vector<uint8_t> pixels(const cDIBSection& p)
{
    return {p.DIBSectionBitsPtr(), p.DIBSectionBitsPtr() + p.ImageSize()};
}

// The file decoded whole, without any conversion.
std::vector<uint8_t> plainDecode(const QString& path, int& width, int& height, int& stride)
{
    // Decodes the whole file straight from cJPG, with no colour step, as the reference for
    // unconverted output.
    cJPG jpg;
    jpg.setFileName(path.toStdString());
    if (!jpg.Load(cJPG::kReadWhole)) return {};
    width = jpg.Picture().Width();
    height = jpg.Picture().Height();
    stride = jpg.Picture().BytesPerScanLine();
    return pixels(jpg.Picture());
}

// The largest difference of `shown` from the decode converted to sRGB by Little CMS itself.
int worstAgainstReference(const cDIBSection& shown, const QString& path)
{
    int w = 0, h = 0, stride = 0;
    const std::vector<uint8_t> raw = plainDecode(path, w, h, stride);
    // 999 is far above the tolerance of 1, so a failed decode or a size mismatch fails the check.
    if (raw.empty() || w != shown.Width() || h != shown.Height()) return 999;
    const std::string icc = EmbeddedColourProfile(path.toStdString());
    cmsHPROFILE in = cmsOpenProfileFromMem(icc.data(), cmsUInt32Number(icc.size()));
    cmsHPROFILE out = cmsCreate_sRGBProfile();
    // The same 8-bit BGR layout on both sides, with a perceptual intent, from the embedded profile
    // to Little CMS's built-in sRGB.
    cmsHTRANSFORM t = cmsCreateTransform(in, TYPE_BGR_8, out, TYPE_BGR_8, INTENT_PERCEPTUAL, 0);
    // If no transform can be made, worst stays 999 and the loop never runs.
    int worst = t ? 0 : 999;
    for (int y = 0; t && y < h; ++y) {
        // Only the 3*w pixel bytes of each row are converted, leaving out stride padding; the
        // shown picture is read with the same stride.
        std::vector<uint8_t> row(raw.begin() + y * stride, raw.begin() + y * stride + 3 * w);
        cmsDoTransform(t, row.data(), row.data(), cmsUInt32Number(w));
        const uint8_t* got = shown.DIBSectionBitsPtr() + size_t(y) * size_t(stride);
        for (int i = 0; i < 3 * w; ++i) worst = std::max(worst, std::abs(int(got[i]) - int(row[size_t(i)])));
    }
    if (t) cmsDeleteTransform(t);
    cmsCloseProfile(in);
    cmsCloseProfile(out);
    return worst;
}

// Each test builds a fresh main window with colour management on and load method 2, sending
// messages to the log instead of boxes.
struct Window {
    Window()
    {
        App().CurrentImageName.clear();
        Prefs().setLoadMethod(2);
        Prefs().setColourManagement(true);
        w.setMessageSink([](const QString& t, const QString& x, QMessageBox::Icon) { qWarning() << t << x; });
        // Background preparation is off, so the display's image can be read straight after
        // openChosenFile.
        w.display().setBackgroundPreparation(false);
    }
    frmMain w;
};

} // namespace

class tst_Colour : public QObject {
    Q_OBJECT
private slots:
    void adobeRgbShownInTheDisplaysColours()
    {
        // The sample, and a saturated picture with its profile that every conversion changes.
        QTemporaryDir dir;
        const QString fixture = dir.filePath("adobe.jpg");
        const std::string icc = EmbeddedColourProfile(kAdobe.toStdString());
        // The APP2 payload is the ICC_PROFILE identifier with its terminating zero and two more
        // bytes (14 in all), then the profile; the explicit length keeps the embedded zero bytes.
        QCOMPARE(JpegBuilder()
                     .soi()
                     .app(2, std::string("ICC_PROFILE\0\1\1", 14) + icc)
                     .image(64, 48, 40, 180, 60)
                     .save(fixture.toStdString()),
                 0);
        for (const QString& path : {kAdobe, fixture}) {
            Window win;
            win.w.openChosenFile(path);
            QCOMPARE(App().CurrentImageName, QFileInfo(path).absoluteFilePath());
            const cDIBSection& shown = win.w.display().image().Picture();
            // Up to one step per channel is allowed, covering rounding differences against the
            // reference conversion.
            QVERIFY(worstAgainstReference(shown, path) <= 1);
            int w = 0, h = 0, stride = 0;
            // For the built picture the converted output must differ from the plain decode,
            // proving a conversion actually ran.
            if (path == fixture) QVERIFY(pixels(shown) != plainDecode(path, w, h, stride));

            // The preparing thread's result is the same picture.
            PrepareSettings s;
            // The preparing path gets the same load method and colour option as the window, so its
            // bytes must match exactly.
            s.loadMethod = 2;
            s.cameras = std::make_shared<CameraDatabase>();
            s.colourManage = true;
            const PreparedImage prepared = PrepareImage(path.toStdString(), s);
            QVERIFY(prepared.image);
            QVERIFY(pixels(prepared.image->Picture()) == pixels(shown));

            win.w.ShowProperties();
            QVERIFY2(win.w.display().geekInfo()->pictureFacts().contains("ICC profile: Adobe RGB (1998)"),
                     qPrintable(win.w.display().geekInfo()->pictureFacts()));
        }
    }

    void unconvertedWithoutAProfileOrWithTheOptionOff()
    {
        struct Case {
            QString path;
            bool manage;
        };
        // Two cases: a file without a profile with management on, and the profiled sample with
        // management off; both must equal the plain decode.
        for (const Case& c : {Case{kPlain, true}, Case{kAdobe, false}}) {
            Window win;
            Prefs().setColourManagement(c.manage);
            win.w.openChosenFile(c.path);
            int w = 0, h = 0, stride = 0;
            QVERIFY(pixels(win.w.display().image().Picture()) == plainDecode(c.path, w, h, stride));
        }
        // Prefs() is shared by all tests, so the option is switched back on for those that follow.
        Prefs().setColourManagement(true);
    }
};

GLIMMET_QTEST_MAIN(tst_Colour)
#include "tst_Colour.moc"
