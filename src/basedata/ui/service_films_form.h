#pragma once

#include "basedata/service_films.h"
#include "shell/ui/keyboard_dialog.h"
#include "shell/ui/record_commands.h"

#include <optional>
#include <vector>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QStandardItemModel;
class QTableView;
class Session;

// The small dialog that adds, changes or removes one film of a service. Its action button is
// pressed by Enter; after an addition it stays open for the next film, after a change or a
// removal it closes. Page Down or Insert in the film code opens the list of active films.
// Refusals are shown in the plain message box, confirmations in the confirmation strip.
class Tr_s_f_new : public KeyboardDialog {
    Q_OBJECT
public:
    enum class Action { Add, Change, Remove };

    explicit Tr_s_f_new(Session& session, QWidget* parent = nullptr);

    // What the action button does, for which service and, to change or remove, which row.
    void prepare(Action action, qint64 service, std::optional<ServiceFilm> selected = std::nullopt);
    void act();

signals:
    // A film was added, changed or removed: the opener reads the service's films again.
    void filmsChanged();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void filmTyped();
    void filmLeft();
    void pickFilm();

    Session& session_;
    ServiceFilms store_;
    Action action_ = Action::Add;
    std::optional<ServiceFilm> selected_;
    QLineEdit* film_;
    QLineEdit* filmName_;
    QLineEdit* service_;
    QPushButton* sabt_;
    RecordCommands commands_;
};

// The films each radiology or mammography service needs. The services list narrows by the two
// check boxes, or by digits (a code) or letters (a name) typed while it has the focus; the films
// grid follows the current service. F1 adds a film, F3 changes and F4 removes the selected one.
class TR_service_film : public KeyboardDialog {
    Q_OBJECT
public:
    explicit TR_service_film(Session& session, QWidget* parent = nullptr);

    void newFilm();     // F1
    void changeFilm();  // F3
    void removeFilm();  // F4

    // The dialog the commands open; a test may watch it.
    Tr_s_f_new* filmDialog() const { return dialog_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    enum class Typed { None, Code, Name };
    bool servicesKey(QKeyEvent* event);
    void reloadServices();
    void reloadFilms();
    std::optional<FilmService> currentService() const;
    std::optional<ServiceFilm> currentFilm() const;
    bool allowed();

    Session& session_;
    ServiceFilms store_;
    QCheckBox* radiology_;
    QCheckBox* mammography_;
    QLineEdit* typedCode_;
    QLineEdit* typedName_;
    Typed typed_ = Typed::None;
    QTableView* servicesGrid_;
    QStandardItemModel* servicesModel_;
    std::vector<FilmService> services_;
    QTableView* filmsGrid_;
    QStandardItemModel* filmsModel_;
    std::vector<ServiceFilm> films_;
    Tr_s_f_new* dialog_;
};
