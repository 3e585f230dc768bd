#pragma once

#include "answers/answer_store.h"
#include "reception/reception_lookups.h"
#include "reception/service_group.h"
#include "shell/ui/hosted_page.h"

#include <QHash>
#include <functional>
#include <optional>

class MaskEdit;
class QAction;
class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class Session;
struct NormalAnswer;

// The answers tab of the reception form (pasokh_r): the doctor's or typist's written answer of a
// prescription, loaded by file or prescription number, built from normal answers and stored on the
// prescription's lines (or one service's line).
//
// F5 and F6 pick a Farsi or Latin normal answer of the prescription's services, F7 saves, F8 saves
// and prints, F9 clears, F11 opens the pregnancy form (sonography). Enter in the normal-answer code
// inserts that answer. The page's keys work only while its tab is shown.
class AnswerPage : public HostedPage {
    Q_OBJECT
public:
    explicit AnswerPage(Session& session, QWidget* parent = nullptr);
    ~AnswerPage() override;

    void setShown(bool shown) override;
    void takeOver(const QString& name, const QString& value) override;
    void reset() override;
    void showClock(const QString& time) override;

    // The commands.
    void pickFarsiAnswer();
    void pickLatinAnswer();
    bool saveAnswer();
    void saveAndPrint();
    void clearForNew();
    void openPregnancyForm();
    void openDocument();

    // What the answer tab holds, for the pregnancy form's save.
    AnswerTarget target() const;
    AnswerText answerText() const;
    std::optional<qint64> answeringDoctor() const;
    QString serviceNames() const;
    reception::ServiceGroup group() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    void buildCommands();
    void wire();
    QAction* command(const char* name, const QString& caption, const QKeySequence& key, std::function<void()> run);

    // Exit steps.
    void groupLeft();
    void fileLeft();
    void prescriptionLeft();
    void serviceLeft();
    void doctorLeft();
    void normalCodeLeft();

    void loadPatient();
    void loadLine(qint64 prescription);
    void rebuildServiceNames();
    void insertNormalAnswer();
    void appendAnswer(const NormalAnswer& answer, bool latin);
    void pickTemplate(bool latin, const std::function<void(const QString&)>& refuse, const QString& noLines);
    void pickLine();
    void pickDoctor();
    void pickNormalAnswer();
    bool sonographyDoctors() const;

    void clearHeader();
    void clearText();
    void setDirection(QPlainTextEdit* memo, bool leftToRight);
    void applyFontSize();
    void showError(const QString& message);
    // The code a box holds, if it holds one.
    static std::optional<qint64> number(const QLineEdit* box);

    Session& session_;
    AnswerStore store_;
    reception_lookup::ReceptionLookups lookups_;
    std::optional<int> lineGroup_;  // ETcode2: the group of the line picked from the list

    QLineEdit* cTservice_ = nullptr;
    QLineEdit* nTservice_ = nullptr;
    QLineEdit* shParvandeh_ = nullptr;
    QLineEdit* radif_ = nullptr;
    MaskEdit* tarikhPaziresh_ = nullptr;
    QLineEdit* saatPaziresh_ = nullptr;
    // The time box holds a loaded prescription's stored time, which the running clock leaves alone.
    bool storedTime_ = false;
    QLineEdit* name_ = nullptr;
    QLineEdit* family_ = nullptr;
    QLineEdit* pezeshkM_ = nullptr;
    QLineEdit* sabtK_ = nullptr;
    QLineEdit* cGraphy_ = nullptr;
    QLineEdit* graphyNames_ = nullptr;
    QLineEdit* cPezeshk_ = nullptr;
    QLineEdit* nPezeshk_ = nullptr;
    QLineEdit* normalCode_ = nullptr;
    QLineEdit* normalTitle_ = nullptr;
    QCheckBox* latin_ = nullptr;
    QPlainTextEdit* header_ = nullptr;
    QPlainTextEdit* body_ = nullptr;
    QPlainTextEdit* footer_ = nullptr;
    QRadioButton* bodyRight_ = nullptr;
    QRadioButton* bodyLeft_ = nullptr;
    QRadioButton* headerRight_ = nullptr;
    QRadioButton* headerLeft_ = nullptr;
    QRadioButton* footerRight_ = nullptr;
    QRadioButton* footerLeft_ = nullptr;
    QLineEdit* fontSize_ = nullptr;

    // The mammography details of the line, read only.
    QFrame* mammography_ = nullptr;
    QHash<QString, QLineEdit*> mammographyBoxes_;
    QCheckBox* previousMammogram_ = nullptr;
    QCheckBox* cancerHistory_ = nullptr;

    QHash<QString, QAction*> actions_;
};
