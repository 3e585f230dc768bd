#pragma once

#include <QMainWindow>
#include <QStringList>
#include <memory>

class QApplication;
class QLabel;
class Database;
class Session;

// Sets the application up for Persian, right-to-left work: layout direction and a font that
// shapes Persian well, so screens and printouts show the same glyphs.
void setUpPersianApplication(QApplication& app);

// The program's window until the log-in form takes its place: it connects to the database that
// ci.cnf names and reports a failure in the error box, staying open either way.
class StartWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit StartWindow(QWidget* parent = nullptr);
    ~StartWindow() override;

    // Reads the connection file and connects. A failure is shown with its reason; returns
    // whether the program is connected.
    bool connectDatabase(const QString& configPath);
    Session* session() const { return session_.get(); }

private:
    QLabel* state_;
    std::unique_ptr<Database> db_;
    std::unique_ptr<Session> session_;
};

// Starts the desktop program. args may hold --config PATH. Returns when the window closes.
int runDesktop(QApplication& app, const QStringList& args);
