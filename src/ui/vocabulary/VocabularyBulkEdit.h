#pragma once

#include <QString>

#include <optional>

namespace parlo::ui {

// The editor's "まとめて編集" section: a working copy of the whole dictionary text,
// loaded when the section opens and kept while it is only collapsed. A save stores the
// copy exactly as typed, and only while the dictionary is still the text it was loaded
// from; any change in between, even one the copy already contains, refuses it.
struct VocabularyBulkEdit {
    bool showBulkEditor = false; // the section is expanded
    QString bulkDraft;           // the working copy
    QString bulkSource;          // the dictionary text the copy was loaded from
    QString bulkProblem;         // shown under the text
    bool hasBulkDraft = false;   // a copy is loaded (survives collapsing with the header)

    // Runs on every change of the expanded state, with the new value.
    void loadBulkDraft(bool expanded, const QString& dictionary);
    // "キャンセル": collapses and drops the copy; the next expansion loads afresh.
    void cancelBulkEdit();
    // "変更を保存" is enabled (when idle) only for a changed copy.
    bool hasChanges() const { return bulkDraft != bulkSource; }
    // The text to assign to the dictionary, after which the section has collapsed and
    // dropped its copy; or nothing, with `bulkProblem` saying why.
    std::optional<QString> saveBulkDraft(const QString& dictionary);

    static QString savedNotice() { return QStringLiteral("辞書を保存しました。"); }
};

// The working copy as the text editor gives it (every CR LF, CR or LF of the loaded
// text is one line break there, given as LF) in the line endings of `source`, the text
// it was loaded from: a copy with the same lines is `source` itself, and a changed one
// ends its lines as `source` does (a text that mixes them: with its most frequent one).
QString inLineEndingsOf(const QString& source, const QString& shown);

} // namespace parlo::ui
