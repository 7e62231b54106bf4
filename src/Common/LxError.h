// The one base of every error the program raises on purpose. A command that lets one
// escape ends there; the application's error box shows message() to the user.
#pragma once

#include <QByteArray>
#include <QString>
#include <exception>

class ELxError : public std::exception
{
public:
    explicit ELxError(QString message) : fMessage(std::move(message)), fUtf8(fMessage.toUtf8()) {}

    const QString &message() const noexcept { return fMessage; }
    const char *what() const noexcept override { return fUtf8.constData(); }

private:
    QString fMessage;
    QByteArray fUtf8;
};
