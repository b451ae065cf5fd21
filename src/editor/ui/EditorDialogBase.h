#pragma once
// What the editing dialogs share: finding the one instance of a dialog, their message boxes,
// the red "please wait" label, the active channel label and running one operation of the
// shared image object.
#include "common/UserMessage.h"
#include "editor/ui/EditorDialogs.h"

#include <QApplication>
#include <QDialog>
#include <functional>
#include <initializer_list>
#include <vector>

class QBoxLayout;
class QGridLayout;
class QLabel;
class QPushButton;
class QScrollBar;

// The open (possibly hidden) top-level dialog called `name`, or a new one.
template <class T>
T* findOrCreateTopLevel(const char* name, QWidget* parent)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* t = qobject_cast<T*>(w); t && w->objectName() == QLatin1String(name)) return t;
    return new T(parent);
}

// Message boxes of the dialogs; tests record them instead (an empty hook: the real boxes).
void showDialogMessage(QWidget* parent, const UserMessage& message);
void setDialogMessageHook(std::function<void(const UserMessage&)> hook);

// Opens the channel dialog modally; the caller refreshes its label afterwards.
void chooseColorChannel(QWidget* parent);

// A horizontal scroll bar as the dialogs use them: steps of 1, the given large change.
QScrollBar* makeScrollBar(QWidget* parent, const char* name, int min, int max, int largeChange, int value);

// A bar in row `row` of `grid` with a label before it showing `prefix` and the value, e.g.
// "Hue: 20"; the label follows the bar.
QScrollBar* addLabelledBar(QGridLayout* grid, int row, const char* name, const QString& prefix, int min, int max,
                           int largeChange, int value);

// A row of buttons, right-aligned, added to `into`: {object name, caption} each, in order.
struct DialogButton {
    const char* name;
    const char* caption;
};
std::vector<QPushButton*> addButtonRow(QBoxLayout* into, QWidget* parent, std::initializer_list<DialogButton> buttons);

class EditorDialogBase : public QDialog {
    Q_OBJECT
public:
    // The image object and repaint of the window that opened the dialog this time.
    void start(const EditorDialogContext& ctx);
    QLabel* processingLabel() const { return lblProcessing_; }
    // The window `window` is going away: a context it gave is dropped (its preview ends
    // with it; an operation from this dialog then does nothing until it is opened again).
    void forgetWindow(const QWidget* window);

protected:
    EditorDialogBase(QWidget* parent, const char* objectName, const QString& title);
    // The red, centred label shown while an operation works (hidden until then).
    QLabel* makeProcessingLabel(const QString& text);
    // The blue label with the active channel and the button that changes it.
    QLabel* makeChannelLabel();
    QWidget* makeChannelButton();
    void refreshChannelLabel();
    // cPrefs.ActiveChannel as the library wants it: -1 all, 0 blue, 1 green, 2 red.
    static int libraryChannel();
    // Shows the processing label, lets it paint, runs `op` on the image object; on success
    // hides the label and repaints the picture once. On failure the label stays visible.
    // On success the preview, if any, ends (the picture now shows the result).
    bool runOperation(const std::function<bool(cJPG&)>& op);
    virtual void started() {}

    // What the controls would do now, as a preview runs it; empty: nothing to preview.
    virtual PreviewOperation previewOperation() const { return {}; }
    // A control changed: the preview follows once pending events have run, so a dragged
    // bar shows its latest value instead of queueing one preview per step.
    void controlsChanged();
    // Shows the picture itself again (closing without applying leaves it as it was).
    void endPreview();
    void hideEvent(QHideEvent* e) override;

    EditorDialogContext ctx_;

private:
    void refreshPreview();
    bool previewQueued_ = false;
    bool previewShown_ = false;
    QLabel* lblProcessing_ = nullptr;
    QLabel* lblActiveChannel_ = nullptr;
};
