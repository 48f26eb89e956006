// A tip that follows the pointer over a widget.

#include "toolkit/pointtips.h"

#include <QCoreApplication>
#include <QFrame>
#include <QHelpEvent>
#include <QToolTip>
#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

TEST(PointTips, ShowTheTextOfThePointInsideTheBorder) {
    auto frame = std::make_unique<QFrame>();
    frame->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    frame->setLineWidth(2);
    frame->resize(100, 100);
    frame->show();
    // Start values that neither event can produce, so the checks below fail if the callback is
    // never asked.
    int askedX = -100, askedY = -100;
    toolkit::showTipsAt(frame.get(), [&](int x, int y) {
        askedX = x;
        askedY = y;
        return x < 40 ? "left " + std::to_string(x) : std::string();
    });
    // The border of 2 comes off both coordinates: (12, 7) in the frame is asked for as (10, 5),
    // and 10 is below 40.
    QHelpEvent help(QEvent::ToolTip, QPoint(12, 7), frame->mapToGlobal(QPoint(12, 7)));
    QCoreApplication::sendEvent(frame.get(), &help);
    EXPECT_EQ(askedX, 10);
    EXPECT_EQ(askedY, 5);
    EXPECT_EQ(QToolTip::text().toStdString(), "left 10");

    QHelpEvent outside(QEvent::ToolTip, QPoint(80, 7), frame->mapToGlobal(QPoint(80, 7)));
    QCoreApplication::sendEvent(frame.get(), &outside);
    QCoreApplication::processEvents();
    // Here x is 78, which yields no text. Qt may hide a tip with a delay, so either sign of its
    // end counts.
    EXPECT_TRUE(QToolTip::text().isEmpty() || !QToolTip::isVisible());
    QToolTip::hideText();
}

} // namespace
