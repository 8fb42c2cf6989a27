#pragma once

#include <deque>
#include <functional>
#include <vector>

#include <QString>
#include <QTimer>

#include "window/WindowRegistry.h"

namespace orlo::testing {

// Answers the message boxes the code under test opens, in order, and records what each showed.
// Boxes are looked for on every turn of the event loop, so a box that opens later (after a
// worker's message) is answered as well. UI thread only.
class MsgboxAnswerer final {
public:
    struct Seen {
        QString message;
        QString smallMessage;
        QString okText;
        bool cancelShown = false;
    };

    // `buttons`: "okButton", "cancleButton" or "closeButton", one per expected box. Boxes beyond
    // those are answered with "okButton". `whileOpen` runs with each box still open, before it
    // is answered (it may run the event loop).
    explicit MsgboxAnswerer(std::deque<QString> buttons = {},
                            std::function<void(const Seen&)> whileOpen = {});
    ~MsgboxAnswerer();
    MsgboxAnswerer(const MsgboxAnswerer&) = delete;
    MsgboxAnswerer& operator=(const MsgboxAnswerer&) = delete;

    const std::vector<Seen>& SeenBoxes() const { return seen_; }
    // The messages ("message|small message" as the box split them) seen so far.
    QStringList Messages() const;

private:
    void Poll();

    std::deque<QString> buttons_;
    std::function<void(const Seen&)> whileOpen_;
    std::vector<Seen> seen_;
    QTimer timer_;
    // A clicked box stays open until its close message has been handled.
    window::WindowHandle lastAnswered_ = window::kNoWindow;
};

}  // namespace orlo::testing
