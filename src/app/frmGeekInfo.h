#pragma once
#include <QWidget>
#include <functional>

class QPlainTextEdit;
class QPushButton;

// "Image Properties": a long plain-text report about the displayed image in a scrolling
// fixed-pitch box. While open it follows the main window (refreshFor), keeping the scroll
// position. Its size and font size live in Prefs().
class frmGeekInfo : public QWidget {
    Q_OBJECT
public:
    explicit frmGeekInfo(QWidget* parent = nullptr);

    // Shows the window if needed and replaces the text, keeping the vertical scroll position.
    void subShowGeekInfo(const QString& text);

    int reportType() const { return reportType_; }   // 1 image properties, 2 noise report
    void setReportType(int t) { reportType_ = t; }

    // The font size steps of "Font Size -" (index 0) and "Font Size +" (index 1).
    void cmdFont_Click(int index);
    double fontSize() const;

    QPlainTextEdit* textBox() const { return txtGeekInfo_; }

    // Lines about the picture shown under the report ("GPS position: ...", "ICC profile:
    // ..."), hidden when empty, and the map address "Show on Map" opens (greyed when empty).
    void setPictureFacts(const QString& facts, const QString& mapUrl);
    QString pictureFacts() const;
    // Widens the window (before it is shown) so that the report's lines are seen whole, as
    // far as the screen allows.
    void growToShow(const QString& text);
    // Where "Show on Map" opens its address; tests replace it.
    void setUrlOpener(std::function<void(const QString&)> f) { openUrl_ = std::move(f); }

protected:
    void resizeEvent(QResizeEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void applyFontSize();
    void layoutControls();

    QPlainTextEdit* txtGeekInfo_ = nullptr;
    QPushButton* cmdFontMinus_ = nullptr;
    QPushButton* cmdFontPlus_ = nullptr;
    QPushButton* cmdOK_ = nullptr;
    QPushButton* cmdShowOnMap_ = nullptr;
    class QLabel* lblPictureFacts_ = nullptr;
    QString mapUrl_;
    std::function<void(const QString&)> openUrl_;
    int reportType_ = 1;
};

// Bytes of metadata text as shown on screen: UTF-8 when valid, else Latin-1; CR LF and lone
// CR become line feeds.
QString metadataText(const std::string& bytes);
