/*
 * Builds the paste-mode dialog from rows and translates between its four radio buttons and a
 * PasteModeChoice. Each group box holds one yes-or-no question, since radio buttons with the same
 * parent exclude each other. The dialog keeps no copy of the choice: showMode() sets the buttons
 * and mode() reads them back.
 */
#include "pastemodedialog.h"

#include "editorstate.h"
#include "toolkit/windowglue.h"
#include "windowrows.h"

#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>

namespace zelkin {

using toolkit::button;
using toolkit::group;
using toolkit::option;

namespace {

constexpr toolkit::ControlFont OptionFont{9.75, false, true};
constexpr toolkit::ControlFont ButtonFont{12, false, true};

} // namespace

PasteModeDialog::PasteModeDialog(QWidget* owner)
    : SecondaryWindow(owner, names::Form3, QStringLiteral("貼付モード"), 264, 253,
                      SecondaryWindowPlace) {
    // An option's place counts from the group box named in its row: (16, 16) in Frame1, which
    // stands at (8, 104), is (24, 120) in the window.
    toolkit::buildControls(
        this,
        {
            group(names::frmClip, {8, 0, 241, 97}),
            option(names::optOverWrite, QStringLiteral("切取図形を其の儘、貼り付ける"),
                   {16, 24, 209, 25}, names::frmClip, OptionFont),
            option(names::optSeeThrough, QStringLiteral("背景色を透かして、貼り付ける"),
                   {16, 56, 209, 25}, names::frmClip, OptionFont),
            group(names::Frame1, {8, 104, 241, 97}),
            option(names::optUpRight, QStringLiteral("切取図形を其の儘、貼り付ける"),
                   {16, 16, 217, 41}, names::Frame1, OptionFont),
            option(names::optSideAlt, QStringLiteral("図形を左右反転し、貼り付ける"),
                   {16, 48, 217, 41}, names::Frame1, OptionFont),
            button(names::cmdOK, QStringLiteral("OK"), {8, 208, 113, 33}, ButtonFont),
            button(names::cmdCancel, QStringLiteral("CANCEL"), {136, 208, 113, 33}, ButtonFont),
        });
    modeGroup = toolkit::control<QGroupBox>(this, names::frmClip);
    asIsOption = toolkit::control<QRadioButton>(this, names::optOverWrite);
    seeThroughOption = toolkit::control<QRadioButton>(this, names::optSeeThrough);
    flipGroup = toolkit::control<QGroupBox>(this, names::Frame1);
    uprightOption = toolkit::control<QRadioButton>(this, names::optUpRight);
    mirroredOption = toolkit::control<QRadioButton>(this, names::optSideAlt);
    okButton = toolkit::control<QPushButton>(this, names::cmdOK);
    cancelButton = toolkit::control<QPushButton>(this, names::cmdCancel);
    // Checks one option in each group, so that neither question starts unanswered.
    showMode({});
}

// One button per group is enough to read, as its partner is the opposite. See-through with the
// upright option gives {true, false}.
PasteModeChoice PasteModeDialog::mode() const {
    return {seeThroughOption->isChecked(), mirroredOption->isChecked()};
}

// Picks the button to switch on, because Qt then switches its partner off; unchecking the checked
// button of an exclusive group has no effect.
void PasteModeDialog::showMode(PasteModeChoice mode) {
    (mode.seeThrough ? seeThroughOption : asIsOption)->setChecked(true);
    (mode.mirrored ? mirroredOption : uprightOption)->setChecked(true);
}

} // namespace zelkin
