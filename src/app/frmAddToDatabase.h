#pragma once
#include <QDialog>
#include <QMessageBox>
#include <functional>

class QLabel;
class QLineEdit;

// "Add To Database": writes the wide-angle focal-length pair of the displayed image's camera
// into cameras.txt.
class frmAddToDatabase : public QDialog {
    Q_OBJECT
public:
    explicit frmAddToDatabase(QWidget* parent = nullptr);

    using MessageSink = std::function<void(const QString& title, const QString& text)>;
    using Asker = std::function<bool(const QString& title, const QString& text)>;   // Yes?
    void setMessageSink(MessageSink sink) { message_ = std::move(sink); }
    void setAsker(Asker ask) { ask_ = std::move(ask); }

    // Fills the window for a file. False (after its message) when the file cannot be added:
    // the caller closes the window then.
    bool Load(const QString& currentImageName);

    // "OK": true when the values were written and the window closed.
    bool cmdOK_Click();

    const QString& model() const { return model_; }

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void showMessage(const QString& title, const QString& text);

    QLabel* Label1_ = nullptr;
    QLabel* lblCurrentSettings_ = nullptr;
    QLineEdit* txtActual_ = nullptr;
    QLineEdit* txt35_ = nullptr;
    QString currentImageName_;
    QString model_;
    QString oldActual_, oldEquivalent_;
    MessageSink message_;
    Asker ask_;
};

// Opens the window for the displayed file (modeless); nothing when the file cannot be added.
frmAddToDatabase* ShowAddToDatabase(QWidget* parent, const QString& currentImageName);

// The help text of the window.
QString addToDatabaseHelpText();
