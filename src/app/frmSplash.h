#pragma once
#include <QWidget>

class QLabel;

// The borderless window shown while the program prepares itself.
class frmSplash : public QWidget {
    Q_OBJECT
public:
    explicit frmSplash(QWidget* parent = nullptr);
    void setStatus(const QString& text);   // and lets the window repaint

protected:
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    QLabel* lblStatus_;
};
