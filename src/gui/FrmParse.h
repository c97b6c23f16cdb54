#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class FrmParse;
}

// The small window shown while the results page is prepared: a gauge from 0 to 100 with its percentage on top.
class FrmParse : public QDialog {
    Q_OBJECT
public:
    explicit FrmParse(QWidget *owner);
    ~FrmParse() override;

    int Value() const;
    void SetValue(int percent);

private:
    void PlaceOver(QWidget *owner);
    void gDone_Change();

    std::unique_ptr<Ui::FrmParse> ui;
};
