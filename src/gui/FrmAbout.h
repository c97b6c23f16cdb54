#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

// The About window: created at the first About command, hidden by OK, kept until the program ends.
class FrmAbout : public QDialog {
    Q_OBJECT
public:
    explicit FrmAbout(QWidget *owner);

    // How often the window has loaded: once, at its first showing.
    int loadCount() const { return m_loads; }

private:
    void Load();

    QLabel *Label1 = nullptr;
    QLabel *Label3 = nullptr;
    QPushButton *Command1 = nullptr;
    int m_loads = 0;
};
