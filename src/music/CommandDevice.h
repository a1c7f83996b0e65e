#pragma once
// A media device driven by command texts, such as "open", "play", "status",
// "stop" and "close", each naming the piece by the alias it was opened under.

#include <string>

namespace tt::music {

class CommandDevice {
public:
    virtual ~CommandDevice() = default;

    // Carries out one command. Returns 0 on success, else an error code for
    // ErrorText. On success the reply holds the command's answer (for example
    // the mode of "status <alias> mode"); otherwise it is left empty.
    virtual int Send(const std::string& command, std::string& reply) = 0;

    // The text, for the user, of an error code returned by Send.
    virtual std::string ErrorText(int code) = 0;
};

}  // namespace tt::music
