#pragma once

#include <QObject>
#include <QUrl>

namespace orlo::testing {

// Takes the web pages the windows open instead of a browser, and counts them.
class PageSink final : public QObject {
    Q_OBJECT

public:
    int opened = 0;

public slots:
    void Open(const QUrl& /*url*/) { ++opened; }
};

}  // namespace orlo::testing
