#include "app/frmProcess.h"

#include <QApplication>

#include <algorithm>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {
QPointer<frmProcess> g_shared;
}

frmProcess::frmProcess(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName("frmProcess");
    setWindowTitle("Status");
    setModal(false);
    auto* col = new QVBoxLayout(this);
    lblStatus_ = new QLabel(this);
    lblStatus_->setObjectName("lblStatus");
    lblStatus_->setAlignment(Qt::AlignCenter);
    lblStatus_->setWordWrap(true);
    lblStatus_->setTextFormat(Qt::PlainText);
    lblStatus_->setMinimumSize(360, 70);
    col->addWidget(lblStatus_);
    prgProgress_ = new QProgressBar(this);
    prgProgress_->setObjectName("prgProgress");
    prgProgress_->setTextVisible(false);
    col->addWidget(prgProgress_);
    auto* row = new QHBoxLayout;
    lblCount_ = new QLabel(this);
    lblCount_->setObjectName("lblCount");
    lblTime_ = new QLabel(this);
    lblTime_->setObjectName("lblTime");
    lblTime_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row->addWidget(lblCount_);
    row->addWidget(lblTime_, 1);
    col->addLayout(row);
    cmdStop_ = new QPushButton("Stop", this);
    cmdStop_->setObjectName("cmdStop");
    col->addWidget(cmdStop_, 0, Qt::AlignHCenter);
    connect(cmdStop_, &QPushButton::clicked, this, [this] { stopRequested_ = true; });
    // The elapsed time moves on between items too; the job lets events run often enough.
    clock_ = new QTimer(this);
    clock_->setInterval(1000);
    connect(clock_, &QTimer::timeout, this, &frmProcess::updateTimes);
    prgProgress_->hide();
    lblCount_->hide();
    lblTime_->hide();
}

frmProcess& frmProcess::shared()
{
    if (!g_shared) {
        QWidget* main = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("frmMain")) main = w;
        g_shared = new frmProcess(main);
    }
    return *g_shared;
}

void frmProcess::unloadShared()
{
    if (g_shared) delete g_shared.data();
}

void frmProcess::setStatus(const QString& text) { lblStatus_->setText(text); }

QString frmProcess::status() const { return lblStatus_->text(); }

void frmProcess::showCentred()
{
    if (!isVisible()) {
        started_.start();
        current_ = total_ = 0;
        lblCount_->clear();
        lblTime_->clear();
        prgProgress_->hide();
        lblCount_->hide();
        lblTime_->hide();
    }
    if (QWidget* p = parentWidget()) {
        adjustSize();
        move(p->geometry().center() - rect().center());
    }
    show();
    raise();
    QCoreApplication::processEvents();
}

void frmProcess::setProgress(size_t current, size_t total)
{
    if (!started_.isValid()) started_.start();
    current_ = current;
    total_ = total;
    const bool counted = total > 0;
    prgProgress_->setVisible(counted);
    lblCount_->setVisible(counted);
    lblTime_->setVisible(counted);
    if (!counted) {
        clock_->stop();
        return;
    }
    // The bar shows the items finished; "n of N" the one being worked on.
    prgProgress_->setRange(0, static_cast<int>(std::min<size_t>(total, INT32_MAX)));
    prgProgress_->setValue(static_cast<int>(std::min(current > 0 ? current - 1 : 0, total)));
    lblCount_->setText(countText());
    updateTimes();
    if (!clock_->isActive()) clock_->start();
}

QString frmProcess::countText() const
{
    return QString("%1 of %2").arg(current_).arg(total_);
}

QString frmProcess::clockText(qint64 seconds)
{
    const qint64 h = seconds / 3600, m = seconds / 60 % 60, s = seconds % 60;
    if (h > 0) return QString("%1:%2:%3").arg(h).arg(m, 2, 10, QChar('0')).arg(s, 2, 10, QChar('0'));
    return QString("%1:%2").arg(m).arg(s, 2, 10, QChar('0'));
}

qint64 frmProcess::secondsLeft(qint64 elapsedMs, size_t done, size_t total)
{
    if (done == 0 || total < done) return -1;
    const double perItem = static_cast<double>(elapsedMs) / static_cast<double>(done);
    return static_cast<qint64>(perItem * static_cast<double>(total - done) / 1000.0 + 0.5);
}

QString frmProcess::timeText() const
{
    const qint64 ms = started_.isValid() ? started_.elapsed() : 0;
    const size_t done = current_ > 0 ? current_ - 1 : 0;
    const qint64 left = secondsLeft(ms, done, total_);
    return "Elapsed " + clockText(ms / 1000) +
           (left < 0 ? QString(", estimating the time left") : ", about " + clockText(left) + " left");
}

void frmProcess::updateTimes()
{
    if (!isVisible() || total_ == 0) {
        clock_->stop();
        return;
    }
    lblTime_->setText(timeText());
}
