<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>CommandLine</name>
    <message>
        <source>tapwick: unknown argument &apos;%1&apos;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DISPLAY is not set</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>cannot open display &apos;%1&apos;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>tapwick: no graphical session (%1); Tapwick Advanced 2 needs a desktop to show its window</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>tapwick: %1 (the installation is incomplete)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Usage: tapwick [--help | --version | --history | --history=csv | --import FILE |
               --controllers]

Tapwick Advanced 2 - a desktop gadget in the shape of a handheld LCD game that
counts how fast you can hit its buttons, and doubles as clock, stopwatch,
countdown, slot machine and digit-typing race.

Options:
  --history      print every recorded run, newest first, as a table
  --history=csv  print every recorded run as CSV, hit times included
  --import FILE  add the runs of FILE, a CSV as --history=csv prints it, that
                 the history does not hold yet; only started, hit_ms and
                 hit_buttons are needed (new_best is kept when given)
  --controllers  list the game controllers, whether each can be read, and
                 which of their buttons are A, B, START and SELECT
  --version      print the version
  --help         print this help

Keys:
  A       SELECT (next mode)
  S       START
  B       A button
  V       B button
  0-9     digits (main row or keypad)
  Z       centre the window on its monitor

Mouse:
  left click on a painted button   press it
  left drag elsewhere on the body  move the window
  right click on the body          menu: view, always in front, clock, skin,
                                   controllers, history, quit

Game controllers and arcade sticks play the device too, while one of its
windows is active: by default a gamepad&apos;s right face button is A, its
bottom one B, and its START and SELECT are START and SELECT; the menu&apos;s
controllers window binds others.

Settings are kept in $XDG_CONFIG_HOME/TAPWICK/TAPWICK.ini
(~/.config/TAPWICK/TAPWICK.ini when XDG_CONFIG_HOME is not set), the runs in
$XDG_DATA_HOME/TAPWICK/history.sqlite (~/.local/share/TAPWICK/history.sqlite).
</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ControllersCli</name>
    <message>
        <source>No game controllers found.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(name unknown)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>readable</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>buttons:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>none</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>HistoryCli</name>
    <message>
        <source>the header has no column %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 fields where the header names a different number</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a quoted field does not end where a field ends</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&apos;%1&apos; in started is not a date and time such as 2024-05-01T14:03:07+02:00</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&apos;%1&apos; in hit_ms is not a whole number of milliseconds</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>hit_ms must start at 0 and never go back, but has %1 there</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>hit %1 ms lies after the ten seconds of a run</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>more hits than the %1 a run keeps</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&apos;%1&apos; in hit_buttons is none of A, B, a and b</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>hit_buttons does not have one letter for each time in hit_ms</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>new_best is &apos;%1&apos;, not 0, 1 or empty</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>tapwick: %1 is not a regular file.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>tapwick: %1 cannot be read (%2).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>tapwick: %1, line %2: %3. Nothing was imported.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No runs recorded yet.</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%n run(s) added from %1.</source>
        <translation>
            <numerusform>%n run added from %1.</numerusform>
            <numerusform>%n runs added from %1.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n run(s) skipped, already in the history.</source>
        <translation>
            <numerusform>%n run skipped, already in the history.</numerusform>
            <numerusform>%n runs skipped, already in the history.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>HistoryLauncher</name>
    <message>
        <source>The history window cannot be opened. %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Every run is still recorded, and tapwick --history lists them. Installing Tapwick Advanced 2 again should bring the window back.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>HistoryModule</name>
    <message>
        <source>Its module, %1, is in neither %2 nor %3.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Its module, %1, is missing.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Its module could not be loaded: %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 is not the history window&apos;s module.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Its module, %1, belongs to version %2 of Tapwick Advanced 2, not to this one (%3).</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>HistoryStore</name>
    <message>
        <source>The history file %1 can only be read: its runs are shown, and new runs cannot be recorded into it.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No runs recorded yet.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The history file %1 cannot be opened (%2).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The history file %1 is not a regular file (%2), so it is neither read nor written. Move it away to start a new history.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The history file %1 is %2, not a history of Tapwick Advanced 2. It is neither changed nor written to; move it away to start a new history.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The history file %1 is damaged or is not a history file (%2). It has been left as it is; move it away to start a new history.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The history file %1 is kept busy by another program (%2).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The disk that holds %1 is full (%2).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The history file %1 comes from a newer version of Tapwick Advanced 2 (format %2; this version writes format %3), so nothing is recorded into it.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The history file %1 could not be used (%2).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a FIFO, a device, a socket or a folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>not an SQLite database</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>an SQLite database of another program (application id 0x%1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>an SQLite database of another program, with the tables %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(none)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>its folder cannot be created</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the SQLite driver of Qt is not installed</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>IniFileStore</name>
    <message>
        <source>not a regular file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>larger than 1 MiB</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>another program holds its lock</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>settings file %1: %2; it is neither read nor written</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>cannot save the settings to %1: %2; they are kept until the program ends</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the settings would grow beyond 1 MiB</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Pictures</name>
    <message>
        <source>missing asset %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>asset %1 is not a valid SVG picture</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>asset %1 cannot be rendered</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ReadingWords</name>
    <message>
        <source>STNG, rapid fire</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>TIME, clock</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>STOP, stopwatch</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CNTD, countdown</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SLOT, slot machine</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>TYPE, digit-typing race</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%n seconds</source>
        <translation>
            <numerusform>%n second</numerusform>
            <numerusform>%n seconds</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 seconds</source>
        <comment>a time with hundredths</comment>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%n minutes %1 seconds</source>
        <comment>a time with hundredths</comment>
        <translation>
            <numerusform>%n minute %1 seconds</numerusform>
            <numerusform>%n minutes %1 seconds</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n minutes</source>
        <translation>
            <numerusform>%n minute</numerusform>
            <numerusform>%n minutes</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n minutes %1</source>
        <comment>minutes, then seconds</comment>
        <translation>
            <numerusform>%n minute %1</numerusform>
            <numerusform>%n minutes %1</numerusform>
        </translation>
    </message>
    <message>
        <source>STNG, best %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>STNG, best %1, %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>STNG, %n hits, %1 left</source>
        <translation>
            <numerusform>STNG, %n hit, %1 left</numerusform>
            <numerusform>STNG, %n hits, %1 left</numerusform>
        </translation>
    </message>
    <message>
        <source>STNG, new best %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>STNG, score %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>TIME, about %1:%2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>TIME, %1:%2:%3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>STOP, at zero</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>STOP, running, %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>STOP, stopped at %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>STOP, split at %1, still running</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>CNTD, %n minutes</source>
        <translation>
            <numerusform>CNTD, %n minute</numerusform>
            <numerusform>CNTD, %n minutes</numerusform>
        </translation>
    </message>
    <message>
        <source>CNTD, %1 left</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CNTD, time is up</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>SLOT, %n reels: %1</source>
        <translation>
            <numerusform>SLOT, %n reel: %1</numerusform>
            <numerusform>SLOT, %n reels: %1</numerusform>
        </translation>
    </message>
    <message>
        <source>SLOT, spinning</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>SLOT, spinning, %n stopped: %1</source>
        <comment>reels</comment>
        <translation>
            <numerusform>SLOT, spinning, %n stopped: %1</numerusform>
            <numerusform>SLOT, spinning, %n stopped: %1</numerusform>
        </translation>
    </message>
    <message>
        <source>TYPE, type %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>TYPE, %n typed, next %1</source>
        <comment>digits</comment>
        <translation>
            <numerusform>TYPE, %n typed, next %1</numerusform>
            <numerusform>TYPE, %n typed, next %1</numerusform>
        </translation>
    </message>
    <message>
        <source>TYPE, finished in %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>RunTableModel</name>
    <message>
        <source>Regular: %1 or more hits in a row spaced too evenly for a hand (auto-fire or a script?)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Chatter: one button pressed twice within %1 ms (a switch bouncing?)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>none</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Date</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Score</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Peak/s</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Consistency</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Flags</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A new best score</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Turbo: %1 or more hits in a row steady on a %2 ms grid (a turbo button or a script?)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>tw::Controllers</name>
    <message>
        <source>Not readable: permission denied. Your system gives you no access to %1; ask whoever looks after it for access to game controllers.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not readable: permission denied. %1 belongs to the group &quot;%2&quot;: add yourself to it (sudo usermod -aG %2 $USER), then log out and in again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not readable: it does not answer as an input device.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not readable: %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not readable: it does not answer. Its driver seems to hang; pulling it out and plugging it in again may help. It is read as soon as it answers.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The settings file binds %1 of the model %2 to %3, which it gives %4 already: %4 keeps it, and %1 stays unbound until it is bound again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The settings file binds %1 of the model %2 to &quot;%3&quot;, which names no button: %1 stays unbound until it is bound again.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>tw::ControllersWindow</name>
    <message>
        <source>Controller</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Node</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>State</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No game controllers found. Plug one in: it shows here at once.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bind…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(name unknown)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ready</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not readable</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Buttons of %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>none</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Press the button for %1 on %2…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not answering</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>tw::DeviceMenu</name>
    <message>
        <source>View: the whole device, only its LCD, or minimised</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Normal view: the whole device</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Compact view: only the LCD</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Minimise the window</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Always in front of other windows</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clock: how TIME shows the time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>24-hour clock, to the second</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>12-hour clock, to the second</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>24-hour about clock: only the hour or the half hour</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>12-hour about clock: only the hour or the half hour</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Skin: the device&apos;s look</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Skin Tapwick 1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Skin Tapwick 2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Skin Original 1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Skin Original 2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Skin Original 3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>History: every round and race recorded, with charts</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reset (not available)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Exit, keeping the settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Controllers: which buttons of a gamepad or arcade stick play the device</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>tw::HistoryWindow</name>
    <message>
        <source>Each day&apos;s best and mean score, and the best so far</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Best run of the day</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mean of the day</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Each week&apos;s best and mean score, and the best so far</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Best run of the week</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mean of the week</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Each month&apos;s best and mean score, and the best so far</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Best run of the month</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mean of the month</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>★ new best</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>How much the gaps between hits vary: the lower, the steadier</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Peak</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mean gap</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fastest gap</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Consistency</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Flags</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Click a run in the table or a point in the chart to look at it.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CSV…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save every run, with its hit times, as a CSV file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hits in each second</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A button</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>B button</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Every run&apos;s score, and the best so far</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Best score</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Run</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Shown above</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Runs</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Date</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>TYPE races</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No runs recorded yet.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Press START in STNG and hit A or B: every run that lasts its ten seconds shows up here.</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%n hit(s) in one second</source>
        <translation>
            <numerusform>%n hit in one second</numerusform>
            <numerusform>%n hits in one second</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 ms</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save the runs as CSV</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CSV files (*.csv)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The runs could not be saved to %1 (%2).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>not recorded</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>keyboard</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>mouse</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Played with</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>tw::QtRunHistory</name>
    <message>
        <source>Not recorded yet: %1. They are kept and tried again until the program ends. %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 runs and %2 TYPE races could not be recorded in %3; they are in %4.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 runs and %2 TYPE races could not be recorded in %3, nor kept beside it (%4): they are lost.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
