#pragma once

#include <QDialog>

class QLabel;
class QProgressBar;

// The small window shown while the results page is prepared: a gauge from 0 to 100 with its percentage on top.
class FrmParse : public QDialog {
    Q_OBJECT
public:
    explicit FrmParse(QWidget *owner);

    int Value() const;
    void SetValue(int percent);

private:
    void PlaceOver(QWidget *owner);
    void gDone_Change();

    QProgressBar *gDone = nullptr;
    QLabel *lblDone = nullptr;
};
