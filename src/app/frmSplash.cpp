/*
 * Shows the start-up splash: a frameless, always-on-top window that does not take focus. It holds
 * a logo painted in code, the product name, the version number and a status line that start-up
 * code updates through setStatus. The window is centred on the primary screen's available area
 * once its size is known. It closes on any key press, or when a mouse button is released over its
 * frame.
 */
#include "app/frmSplash.h"

#include "app/AppGlobals.h"

#include <QApplication>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>

namespace {

// A lens-like logo drawn in code, so the program carries no picture files for it.
QPixmap logo()
{
    // The canvas is a transparent 96×96 square; the circle is inset by 6 pixels and its 4-pixel
    // outline reaches out only 2, so the rim stays inside the pixmap.
    QPixmap pm(96, 96);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // The gradient's centre sits up and left of the middle (48,48), and the translucent white
    // ellipse drawn afterwards over that area serves as the highlight.
    QRadialGradient g(QPointF(40, 38), 48);
    g.setColorAt(0, QColor(120, 220, 230));
    g.setColorAt(0.6, QColor(0, 110, 130));
    g.setColorAt(1, QColor(0, 40, 60));
    p.setBrush(g);
    p.setPen(QPen(QColor(30, 30, 30), 4));
    p.drawEllipse(QRectF(6, 6, 84, 84));
    p.setBrush(QColor(255, 255, 255, 170));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QRectF(28, 24, 18, 12));
    return pm;
}

} // namespace

frmSplash::frmSplash(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                          Qt::WindowDoesNotAcceptFocus)
{
    setObjectName("frmSplash");
    // Together with WindowDoesNotAcceptFocus, this keeps the splash from taking the focus away
    // from whatever is active.
    setAttribute(Qt::WA_ShowWithoutActivating);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(4, 4, 4, 4);
    auto* Frame1 = new QFrame(this);
    Frame1->setObjectName("Frame1");
    Frame1->setFrameStyle(QFrame::Box | QFrame::Raised);
    // Mouse releases on the frame reach eventFilter, which closes the splash.
    Frame1->installEventFilter(this);
    outer->addWidget(Frame1);

    auto* row = new QHBoxLayout(Frame1);
    auto* imgLogo = new QLabel(Frame1);
    imgLogo->setObjectName("imgLogo");
    imgLogo->setPixmap(logo());
    row->addWidget(imgLogo);
    auto* col = new QVBoxLayout;
    auto* lblProductName = new QLabel(kAppTitle, Frame1);
    lblProductName->setObjectName("lblProductName");
    lblProductName->setFont(QFont("Arial", 24, QFont::Bold));
    auto* lblVersion = new QLabel(QStringLiteral("Version %1.%2.%3")
                                      .arg(kVersionMajor)
                                      .arg(kVersionMinor)
                                      .arg(kVersionRevision),
                                  Frame1);
    lblVersion->setObjectName("lblVersion");
    lblVersion->setFont(QFont("Arial", 12));
    lblStatus_ = new QLabel("Loading...", Frame1);
    lblStatus_->setObjectName("lblStatus");
    lblStatus_->setMinimumWidth(300);
    col->addWidget(lblProductName);
    col->addWidget(lblVersion);
    col->addStretch();
    col->addWidget(lblStatus_);
    row->addLayout(col);

    // The size must be final before centring, because the move subtracts the window's own rect
    // centre from the screen centre.
    adjustSize();
    if (QScreen* s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
}

void frmSplash::setStatus(const QString& text)
{
    lblStatus_->setText(text);
    // Processing events repaints the new status while start-up work blocks the loop; queued input
    // such as a closing click is handled here too.
    QCoreApplication::processEvents();
}

void frmSplash::keyPressEvent(QKeyEvent*) { close(); }

bool frmSplash::eventFilter(QObject* watched, QEvent* e)
{
    // The match is by object name, so only the frame set up in the constructor closes the splash;
    // the event is not consumed and still goes on to the base handler.
    if (e->type() == QEvent::MouseButtonRelease && watched->objectName() == QLatin1String("Frame1"))
        close();
    return QWidget::eventFilter(watched, e);
}
