#pragma once

#include "pastejobs.h"
#include "toolkit/secondarywindow.h"

class QGroupBox;
class QPushButton;
class QRadioButton;

namespace zelkin {

// "貼付モード": two groups of two options, OK and CANCEL. Shown modeless.
class PasteModeDialog : public toolkit::SecondaryWindow {
    Q_OBJECT
  public:
    explicit PasteModeDialog(QWidget* owner);
    // The mode as the four option buttons say.
    PasteModeChoice mode() const;
    void showMode(PasteModeChoice mode);

    QGroupBox* modeGroup;
    QRadioButton* asIsOption;
    QRadioButton* seeThroughOption;
    QGroupBox* flipGroup;
    QRadioButton* uprightOption;
    QRadioButton* mirroredOption;
    QPushButton* okButton;
    QPushButton* cancelButton;
};

} // namespace zelkin
