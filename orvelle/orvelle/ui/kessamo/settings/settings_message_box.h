// The settings window's modal questions: a message box over the window
// that waits for the answer. Tests answer in its place. UI thread only.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "base/strings/string16.h"

namespace views {
class Widget;
}

// Shows |message| with the title and the buttons of the resource ids over
// |parent|; the caption of the button pressed, empty when the box was
// closed otherwise.
std::wstring AskSettingsQuestion(views::Widget* parent, int title_id, const base::string16& message,
                                 const std::vector<int>& button_ids);

// Answers every question in place of a message box while installed; an
// empty function restores the message box.
using SettingsQuestionAnswerer =
    std::function<std::wstring(const std::wstring& title, const std::wstring& message, const std::wstring& buttons)>;
void SetSettingsQuestionAnswererForTesting(SettingsQuestionAnswerer answerer);
