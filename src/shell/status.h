#pragma once

#include <QString>
#include <optional>
#include <utility>

// What a logic call reports back: success, or a message in the system's own words and the
// name of the control the screen should put the focus on.
class Status {
public:
    Status() = default;
    static Status success() { return Status(); }
    static Status failure(QString message, QString field = {})
    {
        Status s;
        s.failed_ = true;
        s.message_ = std::move(message);
        s.field_ = std::move(field);
        return s;
    }

    // A failure of the database or the machine rather than a refusal of the user's input: the
    // screen shows it in the error box with the reason's text.
    static Status systemFailure(QString message)
    {
        Status s = failure(std::move(message));
        s.system_ = true;
        return s;
    }

    bool ok() const { return !failed_; }
    bool isSystemFailure() const { return failed_ && system_; }
    explicit operator bool() const { return ok(); }
    const QString& message() const { return message_; }
    const QString& field() const { return field_; }

private:
    bool failed_ = false;
    bool system_ = false;
    QString message_;
    QString field_;
};

// A value or the reason there is none.
template <class T>
class Result {
public:
    Result(T value) : value_(std::move(value)) {}
    Result(Status failure) : status_(std::move(failure)) {}

    bool ok() const { return value_.has_value(); }
    explicit operator bool() const { return ok(); }
    const T& value() const& { return *value_; }
    T& value() & { return *value_; }
    T&& value() && { return std::move(*value_); }
    const T& operator*() const& { return *value_; }
    T& operator*() & { return *value_; }
    const T* operator->() const { return &*value_; }
    T* operator->() { return &*value_; }
    const Status& status() const { return status_; }
    const QString& message() const { return status_.message(); }

private:
    std::optional<T> value_;
    Status status_;
};
