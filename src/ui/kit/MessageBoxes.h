#pragma once
// Message boxes: modal (without blocking the caller), an OK button, an icon by flag (64 information,
// 48 exclamation) and the program's title "Tolvek Tourney". Screens show them
// through this interface so that tests can take the messages instead.

#include <QString>

namespace tt::ui {

inline constexpr int kMbInformation = 64;
inline constexpr int kMbExclamation = 48;

QString ProgramTitle();  // "Tolvek Tourney"

class MessageBoxes {
public:
    virtual ~MessageBoxes() = default;
    virtual void Show(const QString& text, int flags) = 0;
};

class QtMessageBoxes : public MessageBoxes {
public:
    void Show(const QString& text, int flags) override;
};

}  // namespace tt::ui
