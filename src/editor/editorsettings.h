// SPDX-License-Identifier: GPL-3.0-or-later
// EditorSettings: what Reelwick keeps from one run to the next in its settings store (the key
// Software\Reelwick): the work directory and the engine of File/Options, the View menu's
// choices, the window's place and the demos opened last. Each part is kept when it changes, by
// its own save, so that keeping one never stores another that is in effect only for the run.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace editor {

inline constexpr int kMaxRecentFiles = 8;

// The work directory of a run with none stored: the writable id1 folder of the game's data in
// a place where it is usually kept (beside the engine, in the user's home or an engine's user
// folder), else a folder of the user's own that is made for it (the application data folder).
// Empty when neither can be had.
QString FirstRunWorkDir(const QString& engine);

struct EditorSettings {
    // File/Options, in effect from the moment they are typed; saveOptions keeps them.
    QString workDir; // where the work copy of every demo opened goes; empty when none is known
    QString engine;  // the engine File/Play in Engine starts, as typed (see enginePath)
    QString engineArguments; // empty: the engine's known form
    // The View menu's Quake characters, Timeline, Toolbar, Levels, Game State and Map.
    bool quakeCharacters = true;
    bool timelineShown = true;
    bool toolbarShown = true;
    bool levelsShown = false;
    bool gameStateShown = false;
    bool mapShown = false;
    // The window's place as saveGeometry gives it (empty when none is kept), the left edge
    // of the divider between the lists, and the splitter's state between the lists and the
    // timeline as saveState gives it (empty when none is kept).
    QByteArray windowGeometry;
    std::optional<int> dividerX;
    QByteArray timelineSplit;
    // The places of the toolbar and the docks, as saveState gives them (empty when none is kept).
    QByteArray windowState;
    // The widths of the lists' columns, one for each column in the model's order (empty when
    // none are kept).
    QList<int> blockColumns;
    QList<int> messageColumns;

    // The settings as stored; a missing engine is the first known one found, a missing work
    // directory FirstRunWorkDir. Makes the key, empty, when it is missing, and stores nothing.
    static EditorSettings load();

    // The engine's path without surrounding blanks.
    QString enginePath() const { return engine.trimmed(); }

    void saveOptions() const;
    void saveQuakeCharacters() const;
    void saveTimelineShown() const;
    void saveToolbarShown() const;
    void saveLevelsShown() const;
    void saveGameStateShown() const;
    void saveMapShown() const;
    void saveWindow() const;
    void saveColumns() const;

    // The demos opened last, newest first, at most kMaxRecentFiles of them. Read from the store
    // at each call and stored at once: every Reelwick that runs shares the one list.
    QStringList recentFiles() const;
    void setRecentFiles(const QStringList& files);
};

} // namespace editor
