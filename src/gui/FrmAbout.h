#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class FrmAbout;
}

// The About window: created at the first About command, hidden by OK, kept until the program ends.
class FrmAbout : public QDialog {
    Q_OBJECT
public:
    explicit FrmAbout(QWidget *owner);
    ~FrmAbout() override;

    // How often the window has loaded: once, at its first showing.
    int loadCount() const { return m_loads; }

private:
    void Load();

    std::unique_ptr<Ui::FrmAbout> ui;
    int m_loads = 0;
};
