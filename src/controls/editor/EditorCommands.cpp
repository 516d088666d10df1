#include "controls/editor/EditorCommands.h"

#include "controls/editor/rtCM.h"

const QHash<QString, EditorCommands::Command>& EditorCommands::Table()
{
    static const QHash<QString, Command> commands = {
        {QStringLiteral("Undo"), &rtCM::Undo},
        {QStringLiteral("Redo"), &rtCM::Redo},
        {QStringLiteral("Copy"), &rtCM::Copy},
        {QStringLiteral("Paste"), &rtCM::Paste},
        {QStringLiteral("Cut"), &rtCM::Cut},
        {QStringLiteral("Indent"), &rtCM::Indent},
        {QStringLiteral("Unindent"), &rtCM::Unindent},
        {QStringLiteral("PrintContent"), &rtCM::PrintContent},
        {QStringLiteral("SelectAll"), &rtCM::SelectAll},
        {QStringLiteral("Find"), &rtCM::Find},
        {QStringLiteral("GotoLine"), &rtCM::GotoLine},
        {QStringLiteral("ReplaceText"), &rtCM::ReplaceText},
        {QStringLiteral("IncrementalSearch"), &rtCM::IncrementalSearch},
        {QStringLiteral("ReverseIncrementalSearch"), &rtCM::ReverseIncrementalSearch},
        {QStringLiteral("SelNormalizeCase"), &rtCM::SelNormalizeCase},
        {QStringLiteral("ToUppercaseSel"), &rtCM::ToUppercaseSel},
        {QStringLiteral("ToLowercaseSel"), &rtCM::ToLowercaseSel},
        {QStringLiteral("SpacesToTabs"), &rtCM::SpacesToTabs},
        {QStringLiteral("TabsToSpaces"), &rtCM::TabsToSpaces},
        {QStringLiteral("SetRepeatCount"), &rtCM::SetRepeatCount},
        {QStringLiteral("TrimTailed"), &rtCM::TrimTailed},
        {QStringLiteral("BookmarkFirst"), &rtCM::BookmarkFirst},
        {QStringLiteral("ToggleBookmark"), &rtCM::ToggleBookmark},
        {QStringLiteral("NextBookmark"), &rtCM::NextBookmark},
        {QStringLiteral("PrevBookmark"), &rtCM::PrevBookmark},
        {QStringLiteral("ClearAllBookmark"), &rtCM::ClearAllBookmark},
        {QStringLiteral("BookmarkLast"), &rtCM::BookmarkLast},
        {QStringLiteral("CountAll"), &rtCM::CountAll},
    };
    return commands;
}
