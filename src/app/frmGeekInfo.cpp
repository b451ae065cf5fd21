/*
 * Shows a long text report about the displayed image in a tool window with a fixed-pitch,
 * non-wrapping text box, a strip of picture facts, font size buttons and a map button.
 * `subShowGeekInfo` replaces the text while keeping the scroll position. `growToShow` enlarges the
 * window to fit the report within the screen. `setPictureFacts` fills the strip and enables the
 * map button. `layoutControls` places every child by hand on each resize. The window size and font
 * size come from `Prefs` at construction and go back to it on close or on a font change.
 */
#include "app/frmGeekInfo.h"

#include "settings/cPrefs.h"

#include <QCloseEvent>
#include <QDesktopServices>
#include <QLabel>
#include <QUrl>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QFontMetricsF>
#include <QScreen>
#include <QScrollBar>
#include <QStringDecoder>
#include <QTimer>
#include <algorithm>
#include <cmath>

namespace {

// Converts twips to pixels at a fixed 15 twips per pixel, truncating: 1050 twips give 70 px and
// 1000 twips give 66 px.
constexpr int twips(int t) { return t / 15; }
// The inverse, used when storing sizes: 700 px become 10500 twips, which `twips` turns back into
// 700 px.
constexpr int toTwips(int px) { return px * 15; }

// The smallest size the window may take (1050 × 150 twips).
constexpr int kMinHeightPx = twips(1050);
constexpr int kMinWidthPx = twips(150);

} // namespace

QString metadataText(const std::string& bytes)
{
    // Stateless, so each call decodes on its own. If `hasError` reports any invalid sequence, the
    // whole text is decoded again as Latin-1, which accepts every byte.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString s = utf8(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
    if (utf8.hasError()) s = QString::fromLatin1(bytes.data(), qsizetype(bytes.size()));
    // CR LF is replaced before lone CR so that each CR LF pair becomes one line feed, not two.
    s.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return s;
}

// A tool window of the main window: it stays above it, also when that is maximised.
frmGeekInfo::frmGeekInfo(QWidget* parent) : QWidget(parent, Qt::Tool)
{
    setObjectName("frmGeekInfo");
    setWindowTitle("Image Properties");
    setMinimumSize(kMinWidthPx, kMinHeightPx);

    txtGeekInfo_ = new QPlainTextEdit(this);
    txtGeekInfo_->setObjectName("txtGeekInfo");
    txtGeekInfo_->setLineWrapMode(QPlainTextEdit::NoWrap);
    txtGeekInfo_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtGeekInfo_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Asks for a fixed-pitch font by name and hint. If the resolved font is still not fixed-pitch,
    // the system fixed font is used, since the report columns depend on equal character widths.
    QFont f("Courier New");
    f.setStyleHint(QFont::TypeWriter);
    f.setFixedPitch(true);
    f.setPointSizeF(9.75);
    if (!QFontInfo(f).fixedPitch()) f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    txtGeekInfo_->setFont(f);

    cmdFontMinus_ = new QPushButton("Font Size -", this);
    cmdFontMinus_->setObjectName("cmdFont_0");
    cmdFontPlus_ = new QPushButton("Font Size +", this);
    cmdFontPlus_->setObjectName("cmdFont_1");
    cmdOK_ = new QPushButton("&Close", this);
    cmdOK_->setObjectName("cmdOK");
    connect(cmdFontMinus_, &QPushButton::clicked, this, [this] { cmdFont_Click(0); });
    connect(cmdFontPlus_, &QPushButton::clicked, this, [this] { cmdFont_Click(1); });
    // Close goes through `close()`, so `closeEvent` stores the window size just as it does for
    // Esc.
    connect(cmdOK_, &QPushButton::clicked, this, &QWidget::close);
    cmdShowOnMap_ = new QPushButton("Show on &Map", this);
    cmdShowOnMap_->setObjectName("cmdShowOnMap");
    cmdShowOnMap_->setEnabled(false);
    // The `openUrl_` hook, when set, replaces the desktop's handler. An empty address does
    // nothing.
    connect(cmdShowOnMap_, &QPushButton::clicked, this, [this] {
        if (mapUrl_.isEmpty()) return;
        if (openUrl_) openUrl_(mapUrl_);
        else QDesktopServices::openUrl(QUrl(mapUrl_));
    });
    lblPictureFacts_ = new QLabel(this);
    lblPictureFacts_->setObjectName("lblPictureFacts");
    lblPictureFacts_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    lblPictureFacts_->hide();

    // Stored sizes are in twips. Each is converted to pixels and kept at least at the minimum, so
    // a tiny stored value still gives a usable window.
    resize(std::max(kMinWidthPx, twips(Prefs().PropertiesWindowWidth())),
           std::max(kMinHeightPx, twips(Prefs().PropertiesWindowHeight())));
    // Replaces the 9.75 point size set above with the size stored in `Prefs`.
    applyFontSize();
}

double frmGeekInfo::fontSize() const { return txtGeekInfo_->font().pointSizeF(); }

void frmGeekInfo::applyFontSize()
{
    // A stored size under 3 lies outside the buttons' 3 to 20 range and is reset to 8.
    if (Prefs().EXIFFontSize() < 3) Prefs().setEXIFFontSize(8);
    QFont f = txtGeekInfo_->font();
    f.setPointSizeF(Prefs().EXIFFontSize());
    txtGeekInfo_->setFont(f);
    // Reports line their columns up with tabs every eight characters of the fixed-pitch font.
    txtGeekInfo_->setTabStopDistance(8 * QFontMetricsF(f).horizontalAdvance(' '));
}

void frmGeekInfo::cmdFont_Click(int index)
{
    // Rounds the current point size before stepping: 9.75 rounds to 10, so Font Size + gives 11.
    // Pressing + at 20 gives 3, and pressing - at 3 gives 20.
    int size = int(std::lround(fontSize())) + (index == 1 ? 1 : -1);
    // The size wraps round at both ends.
    if (size < 3) size = 20;
    else if (size > 20) size = 3;
    Prefs().setEXIFFontSize(size);
    applyFontSize();
}

void frmGeekInfo::subShowGeekInfo(const QString& text)
{
    if (!isVisible()) show();
    QScrollBar* bar = txtGeekInfo_->verticalScrollBar();
    // `setPlainText` resets the scroll bar, so the position is read before the call and set again
    // after it.
    const int pos = bar->value();
    txtGeekInfo_->setPlainText(text);
    bar->setValue(pos);
    // Layout may still grow the range once the window has painted; ask again then.
    QTimer::singleShot(0, txtGeekInfo_, [bar, pos] { bar->setValue(pos); });
}

void frmGeekInfo::setPictureFacts(const QString& facts, const QString& mapUrl)
{
    lblPictureFacts_->setText(facts);
    lblPictureFacts_->setVisible(!facts.isEmpty());
    mapUrl_ = mapUrl;
    cmdShowOnMap_->setEnabled(!mapUrl.isEmpty());
    cmdShowOnMap_->setToolTip(mapUrl);
    // Relays out so the text box shrinks or grows by the height of the facts strip.
    layoutControls();
}

void frmGeekInfo::growToShow(const QString& text)
{
    const QFontMetrics fm(txtGeekInfo_->font());
    // Lines of bulk data (maker-note bytes) may run to hundreds of characters; the window is
    // sized for the value lines, which stay within this many.
    constexpr int kWidestLine = 140;
    int widest = 0;
    const QStringList lines = text.split('\n');
    for (const QString& line : lines) {
        QString expanded;   // tab stops every eight characters, as the box shows them
        for (QChar ch : line) {
            // Pads to the next multiple of eight characters: in "ab\tc" the tab becomes six
            // spaces, putting c at column 8.
            if (ch == '\t') expanded += QString(8 - expanded.size() % 8, ' ');
            else expanded += ch;
        }
        widest = std::max(widest, fm.horizontalAdvance(expanded.left(kWidestLine)));
    }
    // The facts strip must fit as well, since it spans the window's width.
    widest = std::max(widest, lblPictureFacts_->sizeHint().width());
    // What the window adds around the text: the vertical scroll bar, the box's frame and document
    // margins on both sides, the `twips(120)` gap `layoutControls` leaves on the right, and 4
    // spare pixels.
    const int chrome = txtGeekInfo_->verticalScrollBar()->sizeHint().width() +
                       2 * txtGeekInfo_->frameWidth() + 2 * int(txtGeekInfo_->document()->documentMargin()) +
                       twips(120) + 4;
    QSize limit(1200, 900);
    // Without a screen the limit falls back to 1200 × 900; otherwise it is nine tenths of the
    // screen's available area.
    if (const QScreen* s = screen()) limit = s->availableGeometry().size() * 9 / 10;
    // The lower bound is the current width and the upper bound is never below it, so the window
    // never shrinks here.
    const int w = std::clamp(widest + chrome, width(), std::max(width(), limit.width()));
    // Taller too, up to most of the screen, so that more of the report is seen at once.
    const int h = std::clamp(int(lines.size()) * fm.lineSpacing() + twips(1000) + 60, height(),
                             std::max(height(), limit.height()));
    // The height adds the `twips(1000)` band that `layoutControls` keeps below the text box, plus
    // 60 px. The resize happens only if either side grew.
    if (w > width() || h > height()) resize(w, h);
}

QString frmGeekInfo::pictureFacts() const
{
    return lblPictureFacts_->text();
}

void frmGeekInfo::layoutControls()
{
    const int w = width(), h = height();
    // The facts strip takes its preferred height plus 4 px of spacing, or no height at all while
    // its text is empty.
    const int facts = lblPictureFacts_->text().isEmpty() ? 0 : lblPictureFacts_->sizeHint().height() + 4;
    // The text box fills the window less `twips(120)` (8 px) on the right, and less `twips(1000)`
    // (66 px) plus the facts strip at the bottom. `std::max` keeps these sizes from going negative
    // in a small window.
    txtGeekInfo_->setGeometry(0, 0, std::max(0, w - twips(120)),
                              std::max(0, h - twips(1000) - facts));
    lblPictureFacts_->setGeometry(4, std::max(0, h - twips(1000) - facts + 2), std::max(0, w - 8),
                                  std::max(0, facts - 4));
    for (QPushButton* b : {cmdFontMinus_, cmdFontPlus_, cmdOK_, cmdShowOnMap_}) b->adjustSize();
    // The font and map buttons are spaced by the wider font button's width: with bw = 80 they
    // start at 20, 100 and 180 px. Close sits a quarter of its own width in from the right edge.
    const int bw = std::max({cmdFontMinus_->width(), cmdFontPlus_->width()});
    cmdOK_->move(w - cmdOK_->width() - cmdOK_->width() / 4, h - cmdOK_->height());
    cmdFontMinus_->move(bw / 4, h - cmdFontMinus_->height());
    cmdFontPlus_->move(bw * 5 / 4, h - cmdFontPlus_->height());
    cmdShowOnMap_->move(bw * 9 / 4, h - cmdShowOnMap_->height());
}

void frmGeekInfo::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    // A minimised window is not laid out, and its size is not forced up to the minimum.
    if (isMinimized()) return;
    if (height() < kMinHeightPx || width() < kMinWidthPx) {
        // Forces the minimum size and returns; the resize this asks for brings another resize
        // event, and that one lays out the controls.
        resize(std::max(width(), kMinWidthPx), std::max(height(), kMinHeightPx));
        return;
    }
    layoutControls();
}

void frmGeekInfo::closeEvent(QCloseEvent* e)
{
    // Stored in twips, the unit the constructor reads back.
    Prefs().setPropertiesWindowHeight(toTwips(height()));
    Prefs().setPropertiesWindowWidth(toTwips(width()));
    QWidget::closeEvent(e);
}

void frmGeekInfo::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape) {
        // Esc closes through `close()`, so the window size is stored as well.
        close();
        return;
    }
    QWidget::keyPressEvent(e);
}
