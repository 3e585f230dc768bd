/*
 * Tests the combined radiology and sonography claim dialog Tfrmp_bimeh_rs: how its radio buttons
 * shape the CombinedRequest, its diskette form writing first a combined file and then the
 * social-security file, the p3 screen of the main menu, and the report right. SetUp seeds insurer
 * 3, listed in the session's TaminCodes, and one radiology and one sonography line, both
 * prescription 10 of file 1, then shows the dialog with the desk folder set to a temporary
 * directory. Nested windows are answered by ModalWatch callbacks and zero-delay timers.
 */
#include "claims/ui/combined_claim_dialog.h"

#include "app/screens.h"

#include "claims/ui/combined_diskette_form.h"
#include "claims/ui/diskette_form.h"
#include "database/schema_installer.h"
#include "shell/session.h"
#include "support/form_driver.h"
#include "support/modal_watch.h"
#include "support/test_database.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

using namespace form_driver;

namespace {

// Insurer 3 (social security) with its claim codes and a claim file named for another machine's
// drive; a radiology and a sonography prescription 10 of one outpatient file, printed in the
// month.
class CombinedClaimDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(test_.ready());
        ASSERT_TRUE(SchemaInstaller::install(db()));
        // The register row has two insurance numbers, and the combined file is expected to carry
        // ins_no in its SN tag. The sonography row is printed a day after the radiology row, both
        // within period().
        const char* seed[] = {
            "UPDATE r_s_properties SET sarbarg = 'Centre'",
            "INSERT INTO organs_m (code, name, active, rcode_bimeh, mcode_bimeh, scode_bimeh, pathname) "
            "VALUES (3, 'Tamin', 1, '1234', '5678', '9012', 'c:\\bimeh\\tamin.txt')",
            "INSERT INTO services (code, name, tcode, num, active) VALUES (101, 'Chest', 1, 845, 1)",
            "INSERT INTO services (code, name, tcode, num, active) VALUES (201, 'Abdomen', 2, 700, 1)",
            "INSERT INTO bimar (pid, pid_s, name, family) VALUES (1, 1, 'Mina', 'Kazemi')",
            "INSERT INTO register (rid, pid, bimar_kind, ins_no, insnotamin) "
            "VALUES (1, 1, 1, '123456789012341201', '1234567890-1234-12-01')",
            "INSERT INTO eventsradio (rid, radif, service, tservice, ins_code, sdate, datep, tarefeh, "
            "pardakhtibimeh, sahmp, tedadgrafi, noe_bimary) VALUES (1, 10, 101, 1, 3, '03/05/01', '03/05/02', 1000, "
            "700, 300, 2, 0)",
            "INSERT INTO eventssono (rid, radif, service, tservice, ins_code, sdate, datep, tarefeh, "
            "pardakhtibimeh, sahmp, noe_bimary) VALUES (1, 10, 201, 2, 3, '03/05/01', '03/05/03', 800, 560, 240, 0)",
        };
        for (const char* sql : seed)
            ASSERT_TRUE(db().exec(QString::fromUtf8(sql))) << sql;
        session_ = std::make_unique<Session>(db());
        session_->CurrentRights = UserRights::all();
        // TaminCodes holds the code as text, "3", while the request's insurer list holds it as a
        // number.
        session_->TaminCodes = {"3"};
        ASSERT_TRUE(session_->ServerDate());
        Tp_disket::setDeskFolder(folder_.path());
        dialog_ = std::make_unique<Tfrmp_bimeh_rs>(*session_);
        showActive(dialog_.get());
    }
    Database& db() { return test_.db(); }
    QLineEdit* box(const char* name) { return child<QLineEdit>(dialog_.get(), name); }
    void period()
    {
        box("MEdit1")->setText("03/05/01");
        box("MEdit2")->setText("03/05/31");
    }
    void chooseInsurer()
    {
        box("c_bimeh")->setFocus();
        type(box("c_bimeh"), "3");
        press(dialog_.get(), Qt::Key_Return);
    }

    TestDatabase test_{Engine::Sqlite};
    QTemporaryDir folder_;
    std::unique_ptr<Session> session_;
    std::unique_ptr<Tfrmp_bimeh_rs> dialog_;
};

// The defaults are print-date basis, print-date sort and special cases last; checking one radio of
// each group flips each field on its own.
TEST_F(CombinedClaimDialogTest, TheRadiosDescribeTheClaim)
{
    period();
    chooseInsurer();
    claims::CombinedRequest r = dialog_->request();
    EXPECT_EQ(r.claim.insurers, QList<qint64>{3});
    EXPECT_EQ(r.claim.basis, claims::DateBasis::Print);
    EXPECT_EQ(r.sort, claims::CombinedSort::PrintDate);
    EXPECT_TRUE(r.specialLast);

    child<QRadioButton>(dialog_.get(), "rbLimitAdmission")->setChecked(true);
    child<QRadioButton>(dialog_.get(), "rbSortNumber")->setChecked(true);
    child<QRadioButton>(dialog_.get(), "rbSpecialMixed")->setChecked(true);
    r = dialog_->request();
    EXPECT_EQ(r.claim.basis, claims::DateBasis::Admission);
    EXPECT_EQ(r.sort, claims::CombinedSort::Number);
    EXPECT_FALSE(r.specialLast);
}

TEST_F(CombinedClaimDialogTest, TheDisketteFormWritesBothFiles)
{
    period();
    {
        ModalWatch messages;
        dialog_->openDiskette();
        EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("اطلاعات ورودي شما ناقص مي باشند")});
    }
    chooseInsurer();

    const QString combined = folder_.filePath("combined.txt");
    QWidget* form = nullptr;
    QStringList told;
    // Steps through the diskette form: check its grids and press Shift+D; when the save dialog
    // proposes tamin.txt, type the combined path and accept; after the first Tok, ask for the
    // social-security file with btnTaminButton, written to tamin.txt; after the second, reject the
    // form so openDiskette returns.
    ModalWatch watch([&](QWidget* w) {
        if (w->objectName() == QLatin1String("Tfrmp_disket_rs")) {
            form = w;
            EXPECT_EQ(child<QTableView>(w, "DBGrid1")->model()->rowCount(), 2);
            EXPECT_EQ(child<QTableView>(w, "DBGrid2")->model()->rowCount(), 1);
            // As in the single-insurer dialog's test, Shift+D is posted so it arrives once the
            // form's loop is running.
            QTimer::singleShot(0, w, [w] { press(w, Qt::Key_D, Qt::ShiftModifier); });
            return;
        }
        if (auto* ask = qobject_cast<QFileDialog*>(w)) {
            // The insurer's file is proposed in the desk's folder; the clerk names another.
            EXPECT_EQ(ask->selectedFiles().value(0), folder_.filePath("tamin.txt"));
            // Deferred so the file dialog's own loop is running when its name box is filled and
            // accept() is called.
            QTimer::singleShot(0, ask, [ask, combined] {
                // Typed into the file name box, as the clerk would.
                ask->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(combined);
                static_cast<QDialog*>(ask)->accept();  // as the Save button does
            });
            return;
        }
        // Every other window is recorded by class name and dismissed; the number of Tok recorded
        // so far picks the next step.
        told << QString::fromLatin1(w->metaObject()->className());
        if (auto* d = qobject_cast<QDialog*>(w))
            d->done(QDialog::Rejected);
        else
            w->close();
        // After the combined file, the social-security file; after that, close the form.
        if (form && told.count("Tok") == 1)
            QTimer::singleShot(0, form, [form] { child<QPushButton>(form, "btnTaminButton")->click(); });
        else if (form && told.count("Tok") == 2)
            QTimer::singleShot(0, form, [form] { static_cast<QDialog*>(form)->reject(); });
    });
    dialog_->openDiskette();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(told, (QStringList{"Tok", "Tok"}));

    QFile file(combined);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << QDir(folder_.path()).entryList().join(',').toStdString();
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.contains("<SN>123456789012341201</SN>"));
    EXPECT_TRUE(bytes.contains("<SG>3</SG>"));
    EXPECT_TRUE(bytes.contains("<SG>4</SG>"));
    EXPECT_TRUE(bytes.contains("<MP>2000</MP>"));
    QFile social(folder_.filePath("tamin.txt"));
    ASSERT_TRUE(social.open(QIODevice::ReadOnly));
    EXPECT_TRUE(social.readAll().contains("<SG>2</SG>"));
}

// The main menu's p3 opens the dialog for a user with the report right, and only for one.
TEST_F(CombinedClaimDialogTest, TheMenuCommandChecksTheReportRight)
{
    // Looks up the p3 entry among the screens and requires it to open Tfrmp_bimeh_rs.
    const Screen* p3 = nullptr;
    for (const Screen& s : screens())
        if (QLatin1String(s.command) == QLatin1String("p3"))
            p3 = &s;
    ASSERT_NE(p3, nullptr);
    EXPECT_STREQ(p3->form, "Tfrmp_bimeh_rs");

    QStringList opened;
    {
        // With the report right the screen opens exactly one window, named Tfrmp_bimeh_rs, which
        // is rejected; the scope ends this watch before the second call.
        ModalWatch watch([&](QWidget* w) {
            opened << w->objectName();
            static_cast<QDialog*>(w)->reject();
        });
        p3->open(*session_, dialog_.get());
    }
    EXPECT_EQ(opened, QStringList{"Tfrmp_bimeh_rs"});

    // Without the right, the same screen stops at the no-permission message.
    session_->CurrentRights.gozareshR = false;
    ModalWatch messages;
    p3->open(*session_, dialog_.get());
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("شما مجوز استفاده از اين قسمت را نداريد")});
}

TEST_F(CombinedClaimDialogTest, WithoutTheReportRightNothingIsRead)
{
    // Period and insurer are both filled, so the no-permission message comes from the right check
    // and not from incomplete input.
    session_->CurrentRights.gozareshR = false;
    period();
    chooseInsurer();
    ModalWatch messages;
    dialog_->openDiskette();
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("شما مجوز استفاده از اين قسمت را نداريد")});
}

}  // namespace
