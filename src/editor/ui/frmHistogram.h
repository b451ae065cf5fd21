#pragma once
#include "common/UserMessage.h"
#include "editor/Levels.h"
#include "editor/ui/EditorDialogs.h"

#include <QWidget>
#include <array>
#include <span>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

// "Histogram": the histogram of the shared image object's picture as 256 bars, for all
// channels or one colour, two draggable markers (black point left, white point right) with
// the share of the bars below each, and "Adjust Levels", which stretches the values between
// the markers over the whole range. Stays open beside the editor or the main window.
// When the filter window is open, "Adjust Levels" shows the kernel it applies there.
class frmHistogram : public QWidget {
    Q_OBJECT
public:
    explicit frmHistogram(QWidget* parent = nullptr);

    // The image object and repaint of the window that opened it (kept until the next start).
    void start(const EditorDialogContext& ctx);
    // Shows a histogram (1024 values: mean, blue, green, red) normalised to normalizeValue:
    // all channels, markers at 0 and 255.
    bool showHist(std::span<const int32_t> histogram, int normalizeValue);
    // Computes the histogram of the picture (normalised, clipped by the preference) and
    // shows it; false when there is no picture.
    bool computeAndShow();

    int BlackSlider() const;
    int WhiteSlider() const;
    int currentChannel() const { return channel_; }
    const LevelsHistogram& histogram() const { return hist_; }
    // A marker's left edge in twips (0 black, 1 white).
    double markerLeftTwips(int index) const { return markerLeft_[index]; }

    void cmdHist_Click(int channel);
    void cmdRedraw_Click();
    void cmdLevel_Click();
    void txtClipAmount_LostFocus();

protected:
    void paintEvent(QPaintEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void drawChannel(int channel);
    void placeMarker(int index, double leftTwips);
    void updateReadout();
    double baselineTwips() const;
    void showMessage(const UserMessage& m);

    EditorDialogContext ctx_;
    LevelsHistogram hist_;
    int normalise_ = kLevelsNormalise;
    int channel_ = 0;
    std::array<double, 2> markerLeft_{};
    bool dragging_ = false;
    std::array<QPushButton*, 4> cmdHist_{};
    QPushButton* cmdRedraw_ = nullptr;
    QPushButton* cmdLevel_ = nullptr;
    QLineEdit* txtClipAmount_ = nullptr;
    QLabel* lblClipAmount_ = nullptr;
    QLabel* Label1_ = nullptr;
    QLabel* lblSliderPos_ = nullptr;
    std::array<QLabel*, 2> imgLevel_{};
    QCheckBox* chkAlwaysOnTop_ = nullptr;
};

// Registers the window as the dialog of the editor's "Show Levels..." and the main window's
// "Histogram".
void registerLevelsWindow();
