/*
 * Checks, in GoogleTest cases, a layer over Qt Widgets that builds windows from tables of control
 * rows and passes widget events on to program handlers. The control tests compare the built
 * widgets with the rows they came from. The event tests register handlers with an EventGlue, fire
 * the events, and compare a log in which a sync must follow the handler. The focus tests pass a
 * FocusRequest through a FocusKeeper, which looks for the named control in a list of windows. Each
 * case constructs its own windows and fixtures, so no widget state carries over between cases. A
 * QApplication has to exist before the cases run, because they construct widgets.
 */
#include "toolkit/windowglue.h"

#include "toolkit/fonts.h"
#include "toolkit/secondarywindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest/qtestspontaneevent.h>
#include <QtTest>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace toolkit {
namespace {

// ---- control tables ---------------------------------------------------------------------------

struct TableFixture {
    QWidget window;
    sheetcore::Surface surface{20, 10};
    TableFixture() {
        // The trailing 9 is the window's point size. Rows that give no font of their own are
        // expected to show it, while lblName and cmdStop override it with 11.25 and 12.
        frameWindow(&window, {"frmTest", QStringLiteral("表題"), 300, 200, FixedWithCloseBox, 9});
        buildControls(
            &window, {
                         button("cmdGo", "実行", {10, 20, 60, 25}),
                         label("lblName", "名前", {10, 50, 40, 15}, {11.25, true}, Qt::AlignCenter),
                         textBox("txtName", {60, 50, 100, 20}),
                         picture("picShow", surface, {100, 100}),
                         button("cmdStop", "停止", {80, 20, 60, 25}, {12}),
                     });
    }
};

TEST(WindowFrame, NamesCaptionsSizesAndFlagsTheWindow) {
    TableFixture f;
    EXPECT_EQ(f.window.objectName(), QStringLiteral("frmTest"));
    EXPECT_EQ(f.window.windowTitle(), QStringLiteral("表題"));
    // Equal minimum and maximum sizes are what make the window impossible to resize, so both have
    // to match the 300 by 200 asked for.
    EXPECT_EQ(f.window.minimumSize(), QSize(300, 200));
    EXPECT_EQ(f.window.maximumSize(), QSize(300, 200));
    // Qt adds hints of its own (the system menu); the ones asked for are all there.
    EXPECT_EQ(f.window.windowFlags() & FixedWithCloseBox, FixedWithCloseBox);
    EXPECT_DOUBLE_EQ(f.window.font().pointSizeF(), 9);
}

// What one table row should have turned into. The text is compared only for buttons and labels, so
// the empty strings given for the text box and the picture are placeholders, not expectations.
struct RowCase {
    const char* name;
    const char* type;
    QRect geometry;
    QString text;
    // The size in effect on the widget, whether it came from the row or was inherited from the
    // window.
    double points;
    bool bold;
};

TEST(ControlTable, EveryRowBecomesItsControl) {
    TableFixture f;
    const RowCase cases[] = {
        {"cmdGo", "QPushButton", {10, 20, 60, 25}, QStringLiteral("実行"), 9, false},
        {"lblName", "QLabel", {10, 50, 40, 15}, QStringLiteral("名前"), 11.25, true},
        {"txtName", "QLineEdit", {60, 50, 100, 20}, QString(), 9, false},
        // The surface's drawing area inside a 2-pixel border.
        {"picShow", "toolkit::SurfaceView", {100, 100, 24, 14}, QString(), 9, false},
        {"cmdStop", "QPushButton", {80, 20, 60, 25}, QStringLiteral("停止"), 12, false},
    };
    for (const RowCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Looked up as a plain QWidget, so that a control of the wrong class still reaches the
        // class name check below and is reported there with both names.
        auto* w = f.window.findChild<QWidget*>(QString::fromLatin1(c.name));
        ASSERT_NE(w, nullptr);
        EXPECT_STREQ(w->metaObject()->className(), c.type);
        // For picShow the row gives only a position, and the size follows from the surface: 20 + 2
        // * 2 = 24 wide and 10 + 2 * 2 = 14 high.
        EXPECT_EQ(w->geometry(), c.geometry);
        EXPECT_DOUBLE_EQ(w->font().pointSizeF(), c.points);
        EXPECT_EQ(w->font().bold(), c.bold);
        // Captions borrow no characters from other faces where a Japanese face is installed;
        // nor does an empty text box, until it is given a text that needs to.
        const bool captionsAlone = gothicFont(9).styleStrategy() & QFont::NoFontMerging;
        // The expected flag is taken from gothicFont itself, so the test holds on machines with
        // and without a Japanese face. The cast reduces the masked flag to a bool for the
        // comparison.
        EXPECT_EQ(static_cast<bool>(w->font().styleStrategy() & QFont::NoFontMerging),
                  captionsAlone);
        if (auto* b = qobject_cast<QAbstractButton*>(w)) {
            EXPECT_EQ(b->text(), c.text);
        }
        if (auto* l = qobject_cast<QLabel*>(w)) {
            EXPECT_EQ(l->text(), c.text);
        }
    }
    EXPECT_EQ(control<QLabel>(&f.window, "lblName")->alignment(), Qt::AlignCenter);
    auto* box = control<QLineEdit>(&f.window, "txtName");
    EXPECT_TRUE(box->isReadOnly());
    // A click can put the focus in the read-only box, for instance to select its text, but the Tab
    // key skips it.
    EXPECT_EQ(box->focusPolicy(), Qt::ClickFocus);
    // Addresses are compared, because the view has to show the caller's surface itself and not a
    // copy that would miss later drawing.
    EXPECT_EQ(&control<SurfaceView>(&f.window, "picShow")->surface(), &f.surface);
}

TEST(ControlTable, TheTablesOrderIsTheTabOrder) {
    TableFixture f;
    // nextInFocusChain walks widgets whatever their focus policy, which is why the label and the
    // click-only text box appear here too. cmdStop stands beside cmdGo on screen but comes last,
    // because its row is last; ordering by position would fail this test.
    std::vector<QString> chain;
    QWidget* w = control<QPushButton>(&f.window, "cmdGo");
    for (int i = 0; i < 5; ++i) {
        chain.push_back(w->objectName());
        w = w->nextInFocusChain();
    }
    EXPECT_EQ(chain, (std::vector<QString>{"cmdGo", "lblName", "txtName", "picShow", "cmdStop"}));
}

TEST(ControlTable, AMissingOrMistypedControlIsAFaultOfTheProgram) {
    TableFixture f;
    EXPECT_THROW(control<QPushButton>(&f.window, "cmdNone"), std::logic_error);
    // lblName exists but is a QLabel. The wrong type has to throw just as a missing name does, so
    // callers can use the result without a null check.
    EXPECT_THROW(control<QPushButton>(&f.window, "lblName"), std::logic_error);
    sheetcore::Surface* none = nullptr;
    // picture() is given a surface object, so a row without one can be made only by overwriting
    // the pointer afterwards.
    ControlRow broken = picture("picBroken", f.surface, {0, 0});
    broken.surface = none;
    EXPECT_THROW(buildControls(&f.window, {broken}), std::logic_error);
}

// ---- forwarding ---------------------------------------------------------------------------------

// Records handler calls and syncs in the order they happen.
struct Recorder {
    std::vector<std::string> log;
    // The callback captures this, so a Recorder must stay where it was constructed; a copy's glue
    // would still write to the original's log. The log is declared first so that it exists before
    // the glue that refers to it.
    EventGlue glue{[this] { log.push_back("sync"); }};
};

TEST(EventGlue, EveryEventRunsItsHandlerAndThenSyncs) {
    Recorder r;
    QWidget window;
    sheetcore::Surface surface(10, 10);
    auto* go = new QPushButton(&window);
    auto* view = new SurfaceView(surface, &window);
    r.glue.onClick(go, [&r] { r.log.push_back("click"); });
    r.glue.onSignal(go, &QPushButton::pressed, [&r] { r.log.push_back("pressed"); });
    r.glue.onMouseDown(view, [&r](const MouseEvent& e) {
        r.log.push_back("down " + std::to_string(static_cast<int>(e.button)) + " " +
                        std::to_string(e.x));
    });
    r.glue.onMouseMove(
        view, [&r](const MouseEvent& e) { r.log.push_back("move " + std::to_string(e.y)); });
    r.glue.onMouseUp(view, [&r](const MouseEvent& e) {
        r.log.push_back("up " + std::to_string(e.modifiers.ctrl ? 2 : 0));
    });
    r.glue.onKeyDown(view, [&r](int key, toolkit::Modifiers modifiers) {
        r.log.push_back("key " + std::to_string(key) + " " + std::to_string(modifiers.shift));
    });

    // QAbstractButton::click() emits pressed before clicked, so "pressed" is logged first although
    // its handler was registered second. Each of the two signals gets its own sync.
    go->click();
    // The view's callbacks are called directly, so the window need not be shown. Left converts to
    // 1 and x is 3, which gives "down 1 3".
    view->onMouseDown(MouseEvent{toolkit::MouseButton::Left, {}, 3, 4});
    view->onMouseMove(MouseEvent{toolkit::MouseButton::None, {}, 5, 6});
    // The middle modifier is ctrl, which the handler logs as 2, hence "up 2".
    view->onMouseUp(MouseEvent{toolkit::MouseButton::Left, {false, true, false}, 5, 6});
    view->onKeyDown(37, toolkit::ShiftHeld);
    EXPECT_EQ(r.log,
              (std::vector<std::string>{"pressed", "sync", "click", "sync", "down 1 3", "sync",
                                        "move 6", "sync", "up 2", "sync", "key 37 1", "sync"}));
}

TEST(EventGlue, AnOptionCountsOnlyWhenItBecomesChosen) {
    Recorder r;
    QWidget window;
    auto* first = new QRadioButton(&window);
    auto* second = new QRadioButton(&window);
    first->setChecked(true);
    // The first option was checked before this registration, so that initial choice leaves no
    // entry in the log.
    r.glue.onChosen(first, [&r] { r.log.push_back("first"); });
    r.glue.onChosen(second, [&r] { r.log.push_back("second"); });
    // Sibling radio buttons exclude each other, so this also unchecks the first one. That second
    // change must reach neither a handler nor the sync, otherwise the log would hold more than one
    // pair for each choice.
    second->setChecked(true);
    first->setChecked(true);
    EXPECT_EQ(r.log, (std::vector<std::string>{"second", "sync", "first", "sync"}));
}

// ---- closing ------------------------------------------------------------------------------------

// A close request as the window manager sends it. (sendEvent would mark it the program's own.)
bool closeFromWindowManager(QWidget& window) {
    // A QCloseEvent starts out accepted, so the result is false only if something handling it
    // calls ignore(). Delivering the event does not hide the window by itself; QWidget::close()
    // does that after the event is accepted.
    QCloseEvent event;
    QSpontaneKeyEvent::setSpontaneous(&event);
    QApplication::instance()->notify(&window, &event);
    return event.isAccepted();
}

TEST(Closing, WindowsWithoutACloseBoxRefuseTheWindowManagerButNotTheProgram) {
    QWidget window;
    refuseCloseRequests(&window);
    window.show();
    EXPECT_FALSE(closeFromWindowManager(window));
    EXPECT_TRUE(window.isVisible());
    // close() sends an event that is not spontaneous, and that difference is what lets the program
    // through where the window manager was refused.
    EXPECT_TRUE(window.close());
    EXPECT_FALSE(window.isVisible());
}

TEST(Closing, EveryCloseOfAWatchedWindowGoesToItsHandler) {
    for (const bool fromWindowManager : {true, false}) {
        SCOPED_TRACE(fromWindowManager ? "window manager" : "program");
        Recorder r;
        QWidget window;
        // This handler returns nothing and so has no say in the outcome: the close is accepted on
        // both paths.
        r.glue.onClose(&window, [&r] { r.log.push_back("close"); });
        window.show();
        if (fromWindowManager)
            EXPECT_TRUE(closeFromWindowManager(window));
        else
            EXPECT_TRUE(window.close());
        EXPECT_EQ(r.log, (std::vector<std::string>{"close", "sync"}));
    }
}

TEST(Closing, AWindowAskedBeforeClosingClosesOnlyWhenItsHandlerAgrees) {
    for (const bool agree : {false, true}) {
        for (const bool fromWindowManager : {true, false}) {
            SCOPED_TRACE(std::string(agree ? "agrees, " : "refuses, ") +
                         (fromWindowManager ? "window manager" : "program"));
            Recorder r;
            QWidget window;
            // The handler's return value decides whether the window may close. The sync is
            // expected after a refusal as well, since the handler may have changed state while
            // refusing.
            r.glue.onCloseRequest(&window, [&r, agree] {
                r.log.push_back("close");
                return agree;
            });
            window.show();
            const bool closed = fromWindowManager ? closeFromWindowManager(window) : window.close();
            EXPECT_EQ(closed, agree);
            // Visibility is checked only for close(), because the helper delivers the bare event
            // and an accepted one would still leave the window showing.
            if (!fromWindowManager) {
                EXPECT_EQ(window.isVisible(), !agree);
            }
            EXPECT_EQ(r.log, (std::vector<std::string>{"close", "sync"}));
        }
    }
}

TEST(Closing, ASyncThatClosesTheWindowWhileItClosesRunsOnce) {
    std::vector<std::string> log;
    QWidget window;
    // As a program's sync does once the state says it has ended.
    EventGlue glue([&] {
        log.push_back("sync");
        // Runs while the outer close() is still delivering its event. If this nested call reached
        // the handler again, it would sync again, close again and never finish; the log must
        // therefore hold a single pair.
        window.close();
    });
    glue.onClose(&window, [&log] { log.push_back("close"); });
    window.show();
    EXPECT_TRUE(window.close());
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(log, (std::vector<std::string>{"close", "sync"}));
}

// ---- focus --------------------------------------------------------------------------------------

struct FocusFixture {
    QWidget first;
    QWidget second;
    // The buttons belong to their parent windows, which delete them, so these pointers are valid
    // only as long as the windows above.
    QPushButton* a;
    QPushButton* b;
    QPushButton* b2;
    FocusKeeper keeper;
    FocusRequest focus;
    FocusFixture() {
        first.setObjectName("first");
        second.setObjectName("second");
        a = new QPushButton(&first);
        a->setObjectName("cmdA");
        b = new QPushButton(&first);
        b->setObjectName("cmdB");
        b2 = new QPushButton(&second);
        b2->setObjectName("cmdB"); // the same name in another window
        first.show();
        second.show();
        QApplication::setActiveWindow(&first);
    }
    // The order of the list is the search order. The same keeper has to be used for every call,
    // because it is what knows which request has already been carried out.
    void sync() { keeper.apply(focus, {&first, &second}); }
};

TEST(FocusKeeper, AppliesEachRequestOnceSoTheUsersMovesStand) {
    FocusFixture f;
    f.focus.request("cmdA");
    f.sync();
    // QWidget::focusWidget() gives the window's own record of its focused child, so the check does
    // not need the window to hold the keyboard focus.
    EXPECT_EQ(f.first.focusWidget(), f.a);
    f.b->setFocus(); // the user tabs on
    f.sync();        // an event that asked nothing
    EXPECT_EQ(f.first.focusWidget(), f.b);
    // The name is the same as in the first request, so comparing names could not tell the two
    // apart; the request has to count as new each time it is made.
    f.focus.request("cmdA"); // asked again: acts again
    f.sync();
    EXPECT_EQ(f.first.focusWidget(), f.a);
}

TEST(FocusKeeper, TheFirstWindowWithTheNameWinsAndUnknownOrClearedRequestsAreDropped) {
    FocusFixture f;
    f.focus.request("cmdB");
    f.sync();
    EXPECT_EQ(f.first.focusWidget(), f.b);
    EXPECT_NE(f.second.focusWidget(), f.b2);

    // Moves the focus off cmdB, so that a dropped request shows as cmdA keeping it.
    f.a->setFocus();
    f.focus.request("cmdNone");
    f.sync();
    EXPECT_EQ(f.first.focusWidget(), f.a);

    // Cleared before any sync has seen it, so the request must have no effect although cmdB exists
    // in both windows.
    f.focus.request("cmdB");
    f.focus.clear();
    f.sync();
    EXPECT_EQ(f.first.focusWidget(), f.a);
    EXPECT_TRUE(f.focus.empty());
}

// ---- secondary windows ------------------------------------------------------------------------

struct OwnedFixture {
    QWidget owner;
    // A member by value that also has the owner as its Qt parent. It must be declared after the
    // owner: members are destroyed in reverse, so it detaches itself first. The other way round,
    // the owner would try to delete a child that was never allocated with new.
    SecondaryWindow secondary{&owner, "frmSecond", QStringLiteral("副"), 200, 120, {40, 50}};
    sheetcore::Surface surface{4, 4};
    OwnedFixture() {
        frameWindow(&owner, {"frmOwner", QStringLiteral("主"), 300, 200, FixedWithCloseBox});
        buildControls(&owner, {button("cmdExit", "終了", {10, 10, 60, 25})});
        QPixmap arrow(8, 8);
        arrow.fill(Qt::black);
        // The group's row has to come before the options that name it, since a row can only join a
        // group that is already built. cmdExit repeats a name from the owner so that the lookup
        // tests can tell the two windows apart.
        buildControls(&secondary,
                      {
                          group("frmMode", {8, 0, 150, 70}),
                          option("optA", "甲", {10, 10, 100, 20}, "frmMode", {9.75, false, true}),
                          option("optB", "乙", {10, 40, 100, 20}, "frmMode", {9.75, false, true}),
                          image("imgArrow", arrow, {160, 10, 8, 8}),
                          button("cmdExit", "戻る", {10, 80, 60, 25}, {12, true, true}),
                      });
    }
};

TEST(SecondaryWindow, StandsOverItsOwnerWithoutCloseOrMinimiseBox) {
    OwnedFixture f;
    // A widget with a parent is normally embedded in it; this one has to be a window of its own
    // and still keep the owner as its parent.
    EXPECT_TRUE(f.secondary.isWindow());
    EXPECT_EQ(f.secondary.parentWidget(), &f.owner);
    // A dialog, because X gives WM_TRANSIENT_FOR only to dialogs.
    EXPECT_EQ(f.secondary.windowType(), Qt::Dialog);
    EXPECT_FALSE(f.secondary.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(f.secondary.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_EQ(f.secondary.pos(), QPoint(40, 50));
    EXPECT_EQ(f.secondary.size(), QSize(200, 120));
}

TEST(ControlTable, OptionsSitInTheirGroupAndKeepOneChosen) {
    OwnedFixture f;
    auto* group = control<QGroupBox>(&f.secondary, "frmMode");
    auto* a = control<QRadioButton>(&f.secondary, "optA");
    auto* b = control<QRadioButton>(&f.secondary, "optB");
    EXPECT_EQ(a->parentWidget(), group);
    EXPECT_EQ(b->parentWidget(), group);
    // The position is relative to the group, not the window: with the group at (8, 0), the option
    // stands at (18, 10) in the window.
    EXPECT_EQ(a->geometry(), QRect(10, 10, 100, 20));
    // The row's font lists size, bold and fixed pitch in that order, so {9.75, false, true} gives
    // the plain fixed face and {12, true, true} the bold one.
    EXPECT_EQ(a->font(), gothicFixedFont(9.75));
    EXPECT_EQ(control<QPushButton>(&f.secondary, "cmdExit")->font(), gothicFixedFont(12, true));
    a->setChecked(true);
    b->setChecked(true);
    // Both options share one group, so choosing the second has to release the first.
    EXPECT_FALSE(a->isChecked());
    EXPECT_EQ(control<QLabel>(&f.secondary, "imgArrow")->pixmap().size(), QSize(8, 8));
    // A row naming a group no earlier row built is a fault in the program.
    EXPECT_THROW(buildControls(&f.secondary, {option("optC", "丙", {0, 0, 9, 9}, "frmNone")}),
                 std::logic_error);
}

TEST(ControlTable, AWindowsControlsAreItsOwnNotThoseOfTheWindowsItOwns) {
    OwnedFixture f;
    auto* ownerExit = control<QPushButton>(&f.owner, "cmdExit");
    auto* secondExit = control<QPushButton>(&f.secondary, "cmdExit");
    EXPECT_NE(ownerExit, secondExit);
    EXPECT_EQ(ownerExit->window(), &f.owner);
    EXPECT_EQ(secondExit->window(), &f.secondary);
    // The secondary window is a Qt child of the owner, so a plain recursive search from the owner
    // would find optA. The lookup must stop at window boundaries and throw instead.
    EXPECT_THROW(control<QRadioButton>(&f.owner, "optA"), std::logic_error);

    // A focus request goes to the first window that has the control itself.
    f.owner.show();
    f.secondary.show();
    FocusKeeper keeper;
    FocusRequest focus;
    // The owner is first in the list but has no optA of its own, so the search has to go on to the
    // secondary window. The later request for cmdExit matches in both and stops at the owner.
    focus.request("optA");
    keeper.apply(focus, {&f.owner, &f.secondary});
    EXPECT_EQ(f.secondary.focusWidget(), control<QRadioButton>(&f.secondary, "optA"));
    focus.request("cmdExit");
    keeper.apply(focus, {&f.owner, &f.secondary});
    EXPECT_EQ(f.owner.focusWidget(), ownerExit);
}

TEST(EventGlue, EscapeAnywhereInTheWindowGoesToItsHandler) {
    OwnedFixture f;
    int syncs = 0;
    int escapes = 0;
    EventGlue glue([&syncs] { ++syncs; });
    glue.onEscape(&f.secondary, [&escapes] { ++escapes; });
    f.owner.show();
    f.secondary.show();
    f.secondary.activateWindow();
    // Activation can complete asynchronously, so the test waits for it before sending keys and
    // gives up if it never comes.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &f.secondary; }));
    // One key goes to an option nested in the group and the next to a button directly in the
    // window, so the handler must work at either depth. Each press counts one escape and one sync.
    QTest::keyClick(control<QRadioButton>(&f.secondary, "optB"), Qt::Key_Escape);
    QTest::keyClick(control<QPushButton>(&f.secondary, "cmdExit"), Qt::Key_Escape);
    EXPECT_EQ(escapes, 2);
    EXPECT_EQ(syncs, 2);
    // Escape in another window is not this window's.
    f.owner.activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &f.owner; }));
    QTest::keyClick(control<QPushButton>(&f.owner, "cmdExit"), Qt::Key_Escape);
    EXPECT_EQ(escapes, 2);
}

TEST(FocusRequest, CountsRequestsAndComparesByName) {
    FocusRequest none;
    EXPECT_EQ(none.serial(), 0);
    EXPECT_TRUE(none.empty());
    const FocusRequest initial("cmdSelect");
    // Constructing with a name counts as a first request, whereas a default-constructed one starts
    // at 0 and empty.
    EXPECT_EQ(initial.serial(), 1);
    EXPECT_EQ(initial, "cmdSelect");
    FocusRequest focus;
    focus.request("picEdit");
    focus.request("picEdit");
    // Asking twice for the same name counts twice, which is how a repeated request can be told
    // from one already handled.
    EXPECT_EQ(focus.serial(), 2);
    EXPECT_EQ(focus.name(), "picEdit");
    EXPECT_FALSE(focus == "picSubs");
}

TEST(ProgramEnd, ReportsTheEndOnce) {
    ProgramEnd end;
    // The argument is the current state, and the answer is true only on the first call that
    // reports the end: false, true, true gives false, true, false. A caller can thus ask on every
    // sync and act once.
    EXPECT_FALSE(end.justEnded(false));
    EXPECT_TRUE(end.justEnded(true));
    EXPECT_FALSE(end.justEnded(true));
}

} // namespace
} // namespace toolkit
