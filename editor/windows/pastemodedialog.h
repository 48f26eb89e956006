#pragma once

#include "colourpicker.h"
#include "pastejobs.h"

class QGroupBox;
class QPushButton;
class QRadioButton;

namespace zelkin {

// "貼付モード": two groups of two options, OK and CANCEL. Shown modeless.
class PasteModeDialog : public toolkit::SecondaryWindow {
    Q_OBJECT
  public:
    PasteModeDialog();
    // The mode as the four option buttons say.
    PasteModeChoice mode() const;
    void showMode(PasteModeChoice mode);

    QGroupBox* modeGroup;
    QRadioButton* optOverWrite;
    QRadioButton* optSeeThrough;
    QGroupBox* flipGroup;
    QRadioButton* optUpRight;
    QRadioButton* optSideAlt;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;
};

} // namespace zelkin
