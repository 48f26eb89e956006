#include "pastemodedialog.h"

#include "toolkit/fonts.h"
#include "windowrows.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>

namespace zelkin {

namespace {

QGroupBox* group(QWidget* parent, const char* name, int x, int y, int w, int h) {
    auto* g = new QGroupBox(parent);
    g->setObjectName(QString::fromLatin1(name));
    g->setGeometry(x, y, w, h);
    return g;
}

QRadioButton* option(QGroupBox* parent, const char* name, const QString& text, int x, int y, int w,
                     int h) {
    auto* o = new QRadioButton(text, parent);
    o->setObjectName(QString::fromLatin1(name));
    o->setFont(toolkit::gothicFixedFont(9.75));
    o->setGeometry(x, y, w, h);
    return o;
}

} // namespace

PasteModeDialog::PasteModeDialog()
    : SecondaryWindow(names::Form3, QStringLiteral("貼付モード"), 264, 253, SecondaryWindowPlace) {
    modeGroup = group(this, names::frmClip, 8, 0, 241, 97);
    optOverWrite = option(modeGroup, names::optOverWrite,
                          QStringLiteral("切取図形を其の儘、貼り付ける"), 16, 24, 209, 25);
    optSeeThrough = option(modeGroup, names::optSeeThrough,
                           QStringLiteral("背景色を透かして、貼り付ける"), 16, 56, 209, 25);
    flipGroup = group(this, names::Frame1, 8, 104, 241, 97);
    optUpRight = option(flipGroup, names::optUpRight,
                        QStringLiteral("切取図形を其の儘、貼り付ける"), 16, 16, 217, 41);
    optSideAlt = option(flipGroup, names::optSideAlt,
                        QStringLiteral("図形を左右反転し、貼り付ける"), 16, 48, 217, 41);
    cmdOK = fixedFontButton(this, names::cmdOK, QStringLiteral("OK"), 8, 208, 113, 33, 12, false);
    cmdCancel = fixedFontButton(this, names::cmdCancel, QStringLiteral("CANCEL"), 136, 208, 113, 33,
                                12, false);
    // Each group keeps exactly one option selected.
    for (QGroupBox* g : {modeGroup, flipGroup}) {
        auto* buttons = new QButtonGroup(g);
        for (QRadioButton* o : g->findChildren<QRadioButton*>())
            buttons->addButton(o);
    }
    showMode({});
}

PasteModeChoice PasteModeDialog::mode() const {
    return {optSeeThrough->isChecked(), optSideAlt->isChecked()};
}

void PasteModeDialog::showMode(PasteModeChoice mode) {
    (mode.seeThrough ? optSeeThrough : optOverWrite)->setChecked(true);
    (mode.mirrored ? optSideAlt : optUpRight)->setChecked(true);
}

} // namespace zelkin
