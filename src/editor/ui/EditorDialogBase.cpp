/*
 * Provides the helpers and the base class shared by the modeless editor adjustment dialogs.
 * Messages go through a replaceable hook before falling back to a warning box. The widget
 * factories build named scroll bars, labels and button rows. EditorDialogBase keeps the context
 * its opener passes to start. Control changes are merged into a single queued preview refresh.
 * runOperation applies a change to the context's image, repaints and ends the preview. endPreview
 * calls the context's handler only while a preview is shown; both hiding the dialog and starting
 * it again end it.
 */
#include "editor/ui/EditorDialogBase.h"

#include "common/JobHost.h"
#include "common/cHourGlass.h"
#include "editor/AdjustmentValues.h"
#include "editor/ui/frmChannel.h"
#include "image/cJPG.h"
#include "settings/cPrefs.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>

namespace {

std::function<void(const UserMessage&)>& messageHook()
{
    // A function-local static exists before first use, whatever the order of static
    // initialisation.
    static std::function<void(const UserMessage&)> hook;
    return hook;
}

} // namespace

void showDialogMessage(QWidget* parent, const UserMessage& message)
{
    // A set hook replaces the message box entirely.
    if (messageHook()) return messageHook()(message);
    QMessageBox::warning(parent, QString::fromStdString(message.title.empty() ? kProgramTitle : message.title),
                         QString::fromStdString(message.text));
}

void setDialogMessageHook(std::function<void(const UserMessage&)> hook) { messageHook() = std::move(hook); }

void chooseColorChannel(QWidget* parent)
{
    frmChannel dlg(parent);
    dlg.exec();
}

QScrollBar* makeScrollBar(QWidget* parent, const char* name, int min, int max, int largeChange, int value)
{
    auto* bar = new QScrollBar(Qt::Horizontal, parent);
    bar->setObjectName(name);
    bar->setRange(min, max);
    bar->setSingleStep(1);
    bar->setPageStep(largeChange);
    bar->setValue(value);
    bar->setMinimumWidth(220);
    return bar;
}

QScrollBar* addLabelledBar(QGridLayout* grid, int row, const char* name, const QString& prefix, int min, int max,
                           int largeChange, int value)
{
    QWidget* parent = grid->parentWidget();
    QScrollBar* bar = makeScrollBar(parent, name, min, max, largeChange, value);
    auto* label = new QLabel(parent);
    // The label is named after the bar, minus its first three characters. For example, a bar named
    // "scrRed" gets a label named "lblRed".
    label->setObjectName(QString("lbl%1").arg(QString(name).mid(3)));
    // Width is reserved for the widest expected value, so the label does not resize as the bar
    // moves.
    label->setMinimumWidth(label->fontMetrics().horizontalAdvance(prefix + " -000"));
    const auto show = [label, prefix](int v) { label->setText(prefix + " " + QString::number(v)); };
    show(value);
    // The label is the connection's context, so the connection ends when the label is destroyed.
    QObject::connect(bar, &QScrollBar::valueChanged, label, show);
    grid->addWidget(label, row, 0);
    grid->addWidget(bar, row, 1);
    return bar;
}

std::vector<QPushButton*> addButtonRow(QBoxLayout* into, QWidget* parent, std::initializer_list<DialogButton> buttons)
{
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    std::vector<QPushButton*> out;
    for (const DialogButton& b : buttons) {
        auto* button = new QPushButton(b.caption, parent);
        button->setObjectName(b.name);
        // No button takes Enter as its default.
        button->setAutoDefault(false);
        row->addWidget(button);
        out.push_back(button);
    }
    into->addLayout(row);
    return out;
}

EditorDialogBase::EditorDialogBase(QWidget* parent, const char* objectName, const QString& title)
    // No window-menu box: the dialogs close through their own buttons.
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(objectName);
    setWindowTitle(title);
    setModal(false);
}

void EditorDialogBase::start(const EditorDialogContext& ctx)
{
    // The old preview is ended with the old context's handler before that context is replaced.
    endPreview();
    ctx_ = ctx;
    if (lblActiveChannel_) refreshChannelLabel();
    started();
}

QLabel* EditorDialogBase::makeProcessingLabel(const QString& text)
{
    lblProcessing_ = new QLabel(text, this);
    lblProcessing_->setObjectName("lblProcessing");
    lblProcessing_->setAlignment(Qt::AlignCenter);
    QFont f = lblProcessing_->font();
    f.setPointSize(12);
    lblProcessing_->setFont(f);
    lblProcessing_->setStyleSheet("color: red");
    // Keeps its place in the layout while hidden, so the dialog does not jump.
    QSizePolicy keep = lblProcessing_->sizePolicy();
    // Space for the label is kept while it is hidden, so showing it does not move the other
    // controls.
    keep.setRetainSizeWhenHidden(true);
    lblProcessing_->setSizePolicy(keep);
    lblProcessing_->hide();
    return lblProcessing_;
}

QLabel* EditorDialogBase::makeChannelLabel()
{
    lblActiveChannel_ = new QLabel("Active Color Channel(s): All", this);
    lblActiveChannel_->setObjectName("lblActiveChannel");
    lblActiveChannel_->setStyleSheet("color: blue");
    refreshChannelLabel();
    return lblActiveChannel_;
}

QWidget* EditorDialogBase::makeChannelButton()
{
    auto* b = new QPushButton("Select Color Channel...", this);
    b->setObjectName("cmdSetColorChannel");
    b->setAutoDefault(false);
    connect(b, &QPushButton::clicked, this, [this] {
        chooseColorChannel(this);
        refreshChannelLabel();
    });
    return b;
}

void EditorDialogBase::refreshChannelLabel()
{
    const std::string caption = activeChannelCaption(Prefs().ActiveChannel());
    // An empty caption keeps the label's current text.
    if (lblActiveChannel_ && !caption.empty()) lblActiveChannel_->setText(QString::fromStdString(caption));
}

// The library's channel number is one less than the stored preference, so a stored 1 gives 0.
int EditorDialogBase::libraryChannel() { return Prefs().ActiveChannel() - 1; }

bool EditorDialogBase::runOperation(const std::function<bool(cJPG&)>& op)
{
    if (!ctx_.image) return false;
    if (lblProcessing_) {
        lblProcessing_->show();
        // repaint draws at once, before the operation blocks the event loop.
        lblProcessing_->repaint();
    }
    // Pending events are processed with user input excluded, so the label appears but nothing can
    // be clicked meanwhile.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    cHourGlass wait;
    if (!op(*ctx_.image)) return false;
    if (lblProcessing_) lblProcessing_->hide();
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    // The window is repainted before the preview ends.
    if (ctx_.repaint) ctx_.repaint();
    endPreview();
    return true;
}

void EditorDialogBase::forgetWindow(const QWidget* window)
{
    // Only the window the dialog is currently working for is forgotten.
    if (ctx_.parent != window) return;
    // The flag is cleared without calling the end handler, which belongs to the window being
    // forgotten.
    previewShown_ = false;
    ctx_ = EditorDialogContext{};
}

void EditorDialogBase::controlsChanged()
{
    // Changes made while a refresh is already queued are covered by that refresh.
    if (!ctx_.preview || !isVisible() || previewQueued_) return;
    previewQueued_ = true;
    QTimer::singleShot(0, this, [this] {
        // The flag is cleared before refreshing, so a change made during the refresh queues
        // another one.
        previewQueued_ = false;
        refreshPreview();
    });
}

void EditorDialogBase::refreshPreview()
{
    if (!ctx_.preview || !isVisible()) return;
    PreviewOperation op = previewOperation();
    // A null operation means there is nothing to preview, so any shown preview ends.
    if (!op) {
        endPreview();
        return;
    }
    ctx_.preview(std::move(op));
    previewShown_ = true;
}

void EditorDialogBase::endPreview()
{
    // The flag ensures the handler runs only once for each preview shown.
    if (!previewShown_) return;
    previewShown_ = false;
    if (ctx_.endPreview) ctx_.endPreview();
}

void EditorDialogBase::hideEvent(QHideEvent* e)
{
    // Hiding the dialog takes its preview off the picture.
    endPreview();
    QDialog::hideEvent(e);
}
