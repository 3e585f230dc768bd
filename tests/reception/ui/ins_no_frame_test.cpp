/*
 * Exercises the insurance-number frame as a user types into it: a national code followed by item,
 * booklet and page parts for social-security numbers, or one free number for other insurers. The
 * fixture places the frame above an edit named etebar_date and connects the frame's finishing
 * signals to move focus there, so tests can see when the frame hands control on. Parts are
 * zero-padded to fixed widths on Return, and a part that is full moves focus on by itself.
 */
#include "reception/ui/ins_no_frame.h"

#include "support/form_driver.h"

#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace form_driver;

namespace {

// The frame on a window with one more edit to go on to, as the reception screen has.
class InsNoFrameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window_ = std::make_unique<QWidget>();
        frame_ = new TfraInsNo(window_.get());
        next_ = new QLineEdit(window_.get());
        next_->setObjectName("etebar_date");
        auto* layout = new QVBoxLayout(window_.get());
        layout->addWidget(frame_);
        layout->addWidget(next_);
        // The two ways out of the frame: the page part in social mode, and the national code
        // otherwise.
        QObject::connect(frame_, &TfraInsNo::pageFinished, next_, [this] { next_->setFocus(); });
        QObject::connect(frame_, &TfraInsNo::meliCodeFinished, next_, [this] { next_->setFocus(); });
        showActive(window_.get());
    }
    QString focused() { return focusName(window_.get()); }

    std::unique_ptr<QWidget> window_;
    TfraInsNo* frame_ = nullptr;
    QLineEdit* next_ = nullptr;
};

TEST_F(InsNoFrameTest, ASocialSecurityNumberIsTypedPartByPart)
{
    frame_->setSocial(true);
    QSignalSpy pageLeft(frame_, &TfraInsNo::pageLeft);
    frame_->meliCode()->setFocus();
    // Nine digits leave the digit label hidden; it appears with the tenth.
    QTest::keyClicks(frame_->meliCode(), "123456789");
    EXPECT_FALSE(frame_->findChild<QLabel*>("lblDigit")->isVisible());
    QTest::keyClicks(frame_->meliCode(), "0");
    EXPECT_TRUE(frame_->findChild<QLabel*>("lblDigit")->isVisible());
    EXPECT_EQ(focused(), QStringLiteral("edtInsNo"));  // ten digits go on by themselves

    // The letter is dropped, and Return pads 7 to the item's four digits.
    QTest::keyClicks(frame_->item(), "7a");  // letters are refused
    QTest::keyClick(frame_->item(), Qt::Key_Return);
    EXPECT_EQ(focused(), QStringLiteral("edtBookNo"));
    EXPECT_EQ(frame_->item()->text(), QStringLiteral("0007"));

    // The booklet, and the page below, are padded to two digits on Return.
    QTest::keyClicks(frame_->booklet(), "3");
    QTest::keyClick(frame_->booklet(), Qt::Key_Return);
    EXPECT_EQ(focused(), QStringLiteral("edtPageNo"));
    EXPECT_EQ(frame_->booklet()->text(), QStringLiteral("03"));

    QTest::keyClicks(frame_->page(), "5");
    QTest::keyClick(frame_->page(), Qt::Key_Return);
    EXPECT_EQ(focused(), QStringLiteral("etebar_date"));
    EXPECT_EQ(frame_->page()->text(), QStringLiteral("05"));
    // pageLeft carries the padded page text.
    ASSERT_EQ(pageLeft.count(), 1);
    EXPECT_EQ(pageLeft.at(0).at(0).toString(), QStringLiteral("05"));
    // ComposeInsNo joins the code, item, booklet and page with dashes.
    EXPECT_EQ(InsuranceNumber::ComposeInsNo(frame_->parts()), QStringLiteral("1234567890-0007-03-05"));

    // Full parts move on as they are typed.
    frame_->item()->clear();
    frame_->booklet()->clear();
    frame_->item()->setFocus();
    // Four digits fill the item and two fill the booklet, each moving focus on without Return.
    QTest::keyClicks(frame_->item(), "1234");
    EXPECT_EQ(focused(), QStringLiteral("edtBookNo"));
    QTest::keyClicks(frame_->booklet(), "12");
    EXPECT_EQ(focused(), QStringLiteral("edtPageNo"));
}

TEST_F(InsNoFrameTest, OtherInsurersTypeOneFreeNumber)
{
    // The empty first part leaves the national code blank.
    frame_->setParts({"", "0012", "04", "05"});
    frame_->setSocial(false);
    for (QLineEdit* part : {frame_->item(), frame_->booklet(), frame_->page()})
        EXPECT_FALSE(part->isEnabled());
    EXPECT_EQ(frame_->item()->text(), QStringLiteral("0012"));  // kept, only not used

    frame_->meliCode()->setFocus();
    // In this mode the code box takes letters and dashes and does not move on when long; only
    // Return moves on.
    QTest::keyClicks(frame_->meliCode(), "AB-1234567890");
    EXPECT_EQ(focused(), QStringLiteral("edtMeliCode"));
    QTest::keyClick(frame_->meliCode(), Qt::Key_Return);
    EXPECT_EQ(focused(), QStringLiteral("etebar_date"));
    EXPECT_EQ(frame_->meliCode()->text(), QStringLiteral("AB-1234567890"));

    // A stored number filled in does not move the focus.
    frame_->setSocial(true);
    next_->setFocus();
    // Only three parts are given, so the missing page comes back as 00.
    frame_->SplitInsNo(QStringLiteral("1234567890-0001-02"));
    EXPECT_EQ(focused(), QStringLiteral("etebar_date"));
    const InsuranceNumber::Parts p = frame_->parts();
    EXPECT_EQ(p.meli, QStringLiteral("1234567890"));
    EXPECT_EQ(p.book, QStringLiteral("02"));
    EXPECT_EQ(p.page, QStringLiteral("00"));
}

}  // namespace
