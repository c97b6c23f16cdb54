#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

// The About window: created at the first About command, hidden by OK, kept until the program ends.
class FrmAbout : public QDialog {
    Q_OBJECT
public:
    explicit FrmAbout(QWidget *owner);

    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label3 = nullptr;
    QLabel *Label4 = nullptr;
    QLabel *Image1 = nullptr;
    QPushButton *Command1 = nullptr;

    int loadCount() const { return m_loads; }

private:
    void Load();
    int m_loads = 0;
};
