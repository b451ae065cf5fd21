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
    int reportType_ = 1;
};

// Bytes of metadata text as shown on screen: UTF-8 when valid, else Latin-1; CR LF and lone
// CR become line feeds.
QString metadataText(const std::string& bytes);
