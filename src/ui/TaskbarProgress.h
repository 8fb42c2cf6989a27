#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

namespace orlo::ui {

// Shows the progress of a long task where the desktop shows the program: in the title of the
// program's window that has the task bar entry (the top of the owner chain), as "52% · title".
// Qt Widgets has no portable task bar progress and X11 no standard one, while every task bar
// shows titles. The title is restored by Clear and on destruction. UI thread only.
class TaskbarProgress final {
public:
    // `window`: the window of the task; its top-most owner carries the progress.
    explicit TaskbarProgress(QWidget* window);
    ~TaskbarProgress();
    TaskbarProgress(const TaskbarProgress&) = delete;
    TaskbarProgress& operator=(const TaskbarProgress&) = delete;

    void SetPerMille(int perMille);
    void Clear();

    // The decorated title: whole percent, then the plain title.
    static QString DecoratedTitle(int perMille, const QString& title);

private:
    QPointer<QWidget> taskbarWindow_;
    QString plainTitle_;
    bool decorated_ = false;
};

}  // namespace orlo::ui
