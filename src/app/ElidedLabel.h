#pragma once
#include <QLabel>

// A label whose size never follows its text: each line that does not fit is cut with "…",
// and while anything is cut the tool tip shows the whole text. It reserves room for a fixed
// number of lines, so a file with more or longer values cannot move the controls around it.
class ElidedLabel : public QLabel {
    Q_OBJECT
public:
    explicit ElidedLabel(QWidget* parent = nullptr, int lines = 1);

    void setReservedLines(int lines);
    // True when the text does not fit as it is now laid out.
    bool isElided() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    int lines_ = 1;
};
