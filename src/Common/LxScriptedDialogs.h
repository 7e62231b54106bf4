// Dialogs answered from a script, for tests. While an instance lives it is the program's
// dialogs; queued answers are taken in order, and an empty queue answers "cancel". Every
// question asked is recorded.
//
//     TLxScriptedDialogs dialogs;
//     dialogs.openAnswers.push_back("/tmp/a.txt");
//     ... run the command ...
//     ASSERT_EQ(dialogs.boxes.size(), 1u);
//     EXPECT_EQ(dialogs.boxes[0].text, "...");
#pragma once

#include "LxDialogs.h"

#include <deque>
#include <optional>
#include <vector>

class TLxScriptedDialogs final : public ILxDialogs
{
public:
    struct TBox
    {
        QString title;
        QString text;
        BoxIcon icon;
    };
    struct TFileAsk
    {
        QString title;
        QString initialPath; // the open dialog's folder, or the save dialog's proposed path
        QString filter;
        int selectedFilter = 0; // the open dialog's entry selected as it opened
    };

    // Answers. "" (or an empty queue) cancels a file dialog, nullopt a font or colour one.
    std::deque<QString> openAnswers;
    std::deque<QString> saveAnswers;
    std::deque<bool> confirmAnswers; // an empty queue answers No
    // The filter entry the user selects in an open dialog that is answered with a path; an
    // empty queue keeps the entry it opened with.
    std::deque<int> filterAnswers;
    std::deque<std::optional<QFont>> fontAnswers;
    std::deque<std::optional<QColor>> colorAnswers;
    std::deque<SaveAnswer> saveQuestionAnswers; // an empty queue answers Cancel
    std::deque<bool> actionAnswers;             // an empty queue answers Cancel

    // What was shown and asked, in order.
    std::vector<TBox> boxes;
    std::vector<TFileAsk> openAsks;
    std::vector<TFileAsk> saveAsks;
    std::vector<TBox> confirmAsks; // icon: Warning
    std::vector<QFont> fontAsks;   // the font each font dialog started with
    std::vector<QColor> colorAsks; // the colour each colour dialog started with
    std::vector<TBox> saveQuestions;
    struct TActionAsk
    {
        QString title;
        QString text;
        QString action;
    };
    std::vector<TActionAsk> actionAsks;

    TLxScriptedDialogs() { SetLxDialogs(this); }
    ~TLxScriptedDialogs() override { SetLxDialogs(nullptr); }
    TLxScriptedDialogs(const TLxScriptedDialogs &) = delete;
    TLxScriptedDialogs &operator=(const TLxScriptedDialogs &) = delete;

    void messageBox(QWidget *, const QString &title, const QString &text, BoxIcon icon) override
    {
        boxes.push_back({title, text, icon});
    }

    QString getOpenFileName(QWidget *, const QString &title, const QString &initialDir,
                            const QString &filter, int &selectedFilter) override
    {
        openAsks.push_back({title, initialDir, filter, selectedFilter});
        const QString answer = take(openAnswers);
        if (!answer.isEmpty() && !filterAnswers.empty())
            selectedFilter = take(filterAnswers);
        return answer;
    }

    QString getSaveFileName(QWidget *, const QString &title, const QString &initialPath,
                            const QString &filter) override
    {
        saveAsks.push_back({title, initialPath, filter});
        return take(saveAnswers);
    }

    bool confirm(QWidget *, const QString &title, const QString &text) override
    {
        confirmAsks.push_back({title, text, BoxIcon::Warning});
        return take(confirmAnswers);
    }

    bool getFont(QWidget *, QFont &font) override
    {
        fontAsks.push_back(font);
        const std::optional<QFont> answer = take(fontAnswers);
        if (answer)
            font = *answer;
        return answer.has_value();
    }

    bool getColor(QWidget *, QColor &color) override
    {
        colorAsks.push_back(color);
        const std::optional<QColor> answer = take(colorAnswers);
        if (answer)
            color = *answer;
        return answer.has_value();
    }

    SaveAnswer askSave(QWidget *, const QString &title, const QString &text) override
    {
        saveQuestions.push_back({title, text, BoxIcon::Warning});
        return take(saveQuestionAnswers, SaveAnswer::Cancel);
    }

    bool askAction(QWidget *, const QString &title, const QString &text,
                   const QString &action) override
    {
        actionAsks.push_back({title, text, action});
        return take(actionAnswers);
    }

private:
    template <typename T>
    static T take(std::deque<T> &queue, T cancel = T())
    {
        if (queue.empty())
            return cancel;
        T answer = queue.front();
        queue.pop_front();
        return answer;
    }
};
