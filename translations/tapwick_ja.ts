<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja_JP">
<context>
    <name>CommandLine</name>
    <message>
        <source>tapwick: unknown argument &apos;%1&apos;</source>
        <translation>tapwick: 不明な引数 &apos;%1&apos;</translation>
    </message>
    <message>
        <source>DISPLAY is not set</source>
        <translation>DISPLAY が設定されていません</translation>
    </message>
    <message>
        <source>cannot open display &apos;%1&apos;</source>
        <translation>ディスプレイ &apos;%1&apos; を開けません</translation>
    </message>
    <message>
        <source>tapwick: no graphical session (%1); Tapwick Advanced 2 needs a desktop to show its window</source>
        <translation>tapwick: グラフィカル セッションがありません (%1)。Tapwick Advanced 2 のウィンドウを表示するにはデスクトップが必要です</translation>
    </message>
    <message>
        <source>tapwick: %1 (the installation is incomplete)</source>
        <translation>tapwick: %1 (インストールが不完全です)</translation>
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
        <translation>使い方: tapwick [--help | --version | --history | --history=csv | --import FILE |
               --controllers]

Tapwick Advanced 2 - 携帯型の液晶ゲーム機の形をしたデスクトップ ガジェット。
ボタンを打つ速さを数えるほか、時計、ストップウォッチ、カウントダウン、
スロットマシン、数字タイピング レースにもなります。

オプション:
  --history      記録したすべてのラウンドを新しい順に表で表示する
  --history=csv  記録したすべてのラウンドを打った時刻も含めて CSV で表示する
  --import FILE  --history=csv の形の CSV ファイル FILE のラウンドのうち、
                 まだ記録にないものを加える。必要な列は started、hit_ms、
                 hit_buttons だけ (new_best はあればそのまま使う)
  --controllers  ゲーム コントローラーと、それぞれを読めるかどうか、
                 どのボタンが A、B、START、SELECT かを表示する
  --version      バージョンを表示する
  --help         このヘルプを表示する

キー:
  A       SELECT (次のモード)
  S       START
  B       A ボタン
  V       B ボタン
  0-9     数字 (最上段またはテンキー)
  Z       ウィンドウをモニターの中央に戻す

マウス:
  描かれたボタンを左クリック    そのボタンを押す
  本体のほかの場所を左ドラッグ  ウィンドウを動かす
  本体を右クリック              メニュー: 表示、常に手前に表示、時計、
                                スキン、コントローラー、記録、終了

ゲーム コントローラーやアーケード スティックでも、本体のウィンドウが
アクティブな間は遊べます。ゲームパッドの右のボタンが A、下のボタンが B、
START と SELECT がそのまま START と SELECT です。ほかのボタンはメニューの
コントローラー ウィンドウで割り当てます。

設定は $XDG_CONFIG_HOME/TAPWICK/TAPWICK.ini (XDG_CONFIG_HOME が
設定されていなければ ~/.config/TAPWICK/TAPWICK.ini) に、ラウンドは
$XDG_DATA_HOME/TAPWICK/history.sqlite (~/.local/share/TAPWICK/history.sqlite)
に保存されます。
</translation>
    </message>
</context>
<context>
    <name>ControllersCli</name>
    <message>
        <source>No game controllers found.</source>
        <translation>ゲーム コントローラーが見つかりません。</translation>
    </message>
    <message>
        <source>(name unknown)</source>
        <translation>(名前不明)</translation>
    </message>
    <message>
        <source>readable</source>
        <translation>読めます</translation>
    </message>
    <message>
        <source>buttons:</source>
        <translation>ボタン:</translation>
    </message>
    <message>
        <source>none</source>
        <translation>なし</translation>
    </message>
</context>
<context>
    <name>HistoryCli</name>
    <message>
        <source>the header has no column %1</source>
        <translation>見出し行に %1 の列がありません</translation>
    </message>
    <message>
        <source>%1 fields where the header names a different number</source>
        <translation>見出し行と異なる %1 個の項目があります</translation>
    </message>
    <message>
        <source>a quoted field does not end where a field ends</source>
        <translation>引用符で囲んだ項目が項目の区切りで終わっていません</translation>
    </message>
    <message>
        <source>&apos;%1&apos; in started is not a date and time such as 2024-05-01T14:03:07+02:00</source>
        <translation>started の「%1」は 2024-05-01T14:03:07+02:00 のような日時ではありません</translation>
    </message>
    <message>
        <source>&apos;%1&apos; in hit_ms is not a whole number of milliseconds</source>
        <translation>hit_ms の「%1」はミリ秒の整数ではありません</translation>
    </message>
    <message>
        <source>hit_ms must start at 0 and never go back, but has %1 there</source>
        <translation>hit_ms は 0 から始まり戻ってはいけませんが、そこに %1 があります</translation>
    </message>
    <message>
        <source>hit %1 ms lies after the ten seconds of a run</source>
        <translation>%1 ms の打撃はラウンドの 10 秒を過ぎています</translation>
    </message>
    <message>
        <source>more hits than the %1 a run keeps</source>
        <translation>1 ラウンドに記録できる %1 回より多く打っています</translation>
    </message>
    <message>
        <source>&apos;%1&apos; in hit_buttons is none of A, B, a and b</source>
        <translation>hit_buttons の「%1」は A、B、a、b のどれでもありません</translation>
    </message>
    <message>
        <source>hit_buttons does not have one letter for each time in hit_ms</source>
        <translation>hit_buttons の文字数が hit_ms の時刻の数と合いません</translation>
    </message>
    <message>
        <source>new_best is &apos;%1&apos;, not 0, 1 or empty</source>
        <translation>new_best が「%1」です (0、1、空のいずれかにしてください)</translation>
    </message>
    <message>
        <source>tapwick: %1 is not a regular file.</source>
        <translation>tapwick: %1 は通常のファイルではありません。</translation>
    </message>
    <message>
        <source>tapwick: %1 cannot be read (%2).</source>
        <translation>tapwick: %1 を読めません (%2)。</translation>
    </message>
    <message>
        <source>tapwick: %1, line %2: %3. Nothing was imported.</source>
        <translation>tapwick: %1 の %2 行目: %3。何も取り込んでいません。</translation>
    </message>
    <message>
        <source>No runs recorded yet.</source>
        <translation>まだ記録がありません。</translation>
    </message>
    <message numerus="yes">
        <source>%n run(s) added from %1.</source>
        <translation>
            <numerusform>%n 件の記録を %1 から追加しました。</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n run(s) skipped, already in the history.</source>
        <translation>
            <numerusform>%n 件はすでに記録にあるため飛ばしました。</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>HistoryLauncher</name>
    <message>
        <source>The history window cannot be opened. %1</source>
        <translation>記録ウィンドウを開けません。%1</translation>
    </message>
    <message>
        <source>Every run is still recorded, and tapwick --history lists them. Installing Tapwick Advanced 2 again should bring the window back.</source>
        <translation>ラウンドはこれまでどおり記録され、tapwick --history で一覧できます。Tapwick Advanced 2 をインストールし直せば、ウィンドウは戻るはずです。</translation>
    </message>
</context>
<context>
    <name>HistoryModule</name>
    <message>
        <source>Its module, %1, is in neither %2 nor %3.</source>
        <translation>そのモジュール %1 が %2 にも %3 にもありません。</translation>
    </message>
    <message>
        <source>Its module, %1, is missing.</source>
        <translation>そのモジュール %1 がありません。</translation>
    </message>
    <message>
        <source>Its module could not be loaded: %1.</source>
        <translation>そのモジュールを読み込めませんでした: %1。</translation>
    </message>
    <message>
        <source>%1 is not the history window&apos;s module.</source>
        <translation>%1 は記録ウィンドウのモジュールではありません。</translation>
    </message>
    <message>
        <source>Its module, %1, belongs to version %2 of Tapwick Advanced 2, not to this one (%3).</source>
        <translation>そのモジュール %1 は Tapwick Advanced 2 のバージョン %2 のもので、このバージョン (%3) のものではありません。</translation>
    </message>
</context>
<context>
    <name>HistoryStore</name>
    <message>
        <source>The history file %1 can only be read: its runs are shown, and new runs cannot be recorded into it.</source>
        <translation>記録ファイル %1 は読み取り専用です。記録は表示しますが、新しいラウンドは記録できません。</translation>
    </message>
    <message>
        <source>No runs recorded yet.</source>
        <translation>まだ記録はありません。</translation>
    </message>
    <message>
        <source>The history file %1 cannot be opened (%2).</source>
        <translation>記録ファイル %1 を開けません（%2）。</translation>
    </message>
    <message>
        <source>The history file %1 is not a regular file (%2), so it is neither read nor written. Move it away to start a new history.</source>
        <translation>記録ファイル %1 は通常のファイルではない（%2）ため、読みも書きもしません。別の場所へ移すと新しい記録を始めます。</translation>
    </message>
    <message>
        <source>The history file %1 is %2, not a history of Tapwick Advanced 2. It is neither changed nor written to; move it away to start a new history.</source>
        <translation>記録ファイル %1 は%2で、Tapwick Advanced 2 の記録ではありません。変更も書き込みもしません。別の場所へ移すと新しい記録を始めます。</translation>
    </message>
    <message>
        <source>The history file %1 is damaged or is not a history file (%2). It has been left as it is; move it away to start a new history.</source>
        <translation>記録ファイル %1 は壊れているか、記録ファイルではありません（%2）。そのまま残してあります。別の場所へ移すと新しい記録を始めます。</translation>
    </message>
    <message>
        <source>The history file %1 is kept busy by another program (%2).</source>
        <translation>記録ファイル %1 をほかのプログラムが使用中です（%2）。</translation>
    </message>
    <message>
        <source>The disk that holds %1 is full (%2).</source>
        <translation>%1 のあるディスクがいっぱいです（%2）。</translation>
    </message>
    <message>
        <source>The history file %1 comes from a newer version of Tapwick Advanced 2 (format %2; this version writes format %3), so nothing is recorded into it.</source>
        <translation>記録ファイル %1 は新しい版の Tapwick Advanced 2 のものです（形式 %2、この版は形式 %3）。このファイルには記録しません。</translation>
    </message>
    <message>
        <source>The history file %1 could not be used (%2).</source>
        <translation>記録ファイル %1 を使えませんでした（%2）。</translation>
    </message>
    <message>
        <source>a FIFO, a device, a socket or a folder</source>
        <translation>FIFO、デバイス、ソケット、またはフォルダ</translation>
    </message>
    <message>
        <source>not an SQLite database</source>
        <translation>SQLite データベースではありません</translation>
    </message>
    <message>
        <source>an SQLite database of another program (application id 0x%1)</source>
        <translation>ほかのプログラムの SQLite データベース（アプリケーション ID 0x%1）</translation>
    </message>
    <message>
        <source>an SQLite database of another program, with the tables %1</source>
        <translation>ほかのプログラムの SQLite データベース（テーブル: %1）</translation>
    </message>
    <message>
        <source>(none)</source>
        <translation>なし</translation>
    </message>
    <message>
        <source>its folder cannot be created</source>
        <translation>フォルダを作れません</translation>
    </message>
    <message>
        <source>the SQLite driver of Qt is not installed</source>
        <translation>Qt の SQLite ドライバがインストールされていません</translation>
    </message>
</context>
<context>
    <name>IniFileStore</name>
    <message>
        <source>not a regular file</source>
        <translation>通常のファイルではありません</translation>
    </message>
    <message>
        <source>larger than 1 MiB</source>
        <translation>1 MiB より大きいファイルです</translation>
    </message>
    <message>
        <source>another program holds its lock</source>
        <translation>ほかのプログラムがロックしています</translation>
    </message>
    <message>
        <source>settings file %1: %2; it is neither read nor written</source>
        <translation>設定ファイル %1: %2。このファイルは読みも書きもしません</translation>
    </message>
    <message>
        <source>cannot save the settings to %1: %2; they are kept until the program ends</source>
        <translation>設定を %1 に保存できません: %2。設定はプログラムが終わるまで保持されます</translation>
    </message>
    <message>
        <source>the settings would grow beyond 1 MiB</source>
        <translation>設定が 1 MiB を超えてしまいます</translation>
    </message>
</context>
<context>
    <name>Pictures</name>
    <message>
        <source>missing asset %1</source>
        <translation>素材 %1 がありません</translation>
    </message>
    <message>
        <source>asset %1 is not a valid SVG picture</source>
        <translation>素材 %1 は正しい SVG 画像ではありません</translation>
    </message>
    <message>
        <source>asset %1 cannot be rendered</source>
        <translation>素材 %1 を描画できません</translation>
    </message>
</context>
<context>
    <name>ReadingWords</name>
    <message>
        <source>STNG, rapid fire</source>
        <translation>STNG、連打</translation>
    </message>
    <message>
        <source>TIME, clock</source>
        <translation>TIME、時計</translation>
    </message>
    <message>
        <source>STOP, stopwatch</source>
        <translation>STOP、ストップウォッチ</translation>
    </message>
    <message>
        <source>CNTD, countdown</source>
        <translation>CNTD、カウントダウン</translation>
    </message>
    <message>
        <source>SLOT, slot machine</source>
        <translation>SLOT、スロットマシン</translation>
    </message>
    <message>
        <source>TYPE, digit-typing race</source>
        <translation>TYPE、数字タイピング レース</translation>
    </message>
    <message numerus="yes">
        <source>%n seconds</source>
        <translation>
            <numerusform>%n 秒</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 seconds</source>
        <comment>a time with hundredths</comment>
        <translation>%1 秒</translation>
    </message>
    <message numerus="yes">
        <source>%n minutes %1 seconds</source>
        <comment>a time with hundredths</comment>
        <translation>
            <numerusform>%n 分 %1 秒</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n minutes</source>
        <translation>
            <numerusform>%n 分</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n minutes %1</source>
        <comment>minutes, then seconds</comment>
        <translation>
            <numerusform>%n 分 %1</numerusform>
        </translation>
    </message>
    <message>
        <source>STNG, best %1</source>
        <translation>STNG、ベスト %1</translation>
    </message>
    <message>
        <source>STNG, best %1, %2</source>
        <translation>STNG、ベスト %1、%2</translation>
    </message>
    <message numerus="yes">
        <source>STNG, %n hits, %1 left</source>
        <translation>
            <numerusform>STNG、%n 打、残り %1</numerusform>
        </translation>
    </message>
    <message>
        <source>STNG, new best %1</source>
        <translation>STNG、新記録 %1</translation>
    </message>
    <message>
        <source>STNG, score %1</source>
        <translation>STNG、スコア %1</translation>
    </message>
    <message>
        <source>TIME, about %1:%2</source>
        <translation>TIME、%1 時 %2 分ごろ</translation>
    </message>
    <message>
        <source>TIME, %1:%2:%3</source>
        <translation>TIME、%1 時 %2 分 %3 秒</translation>
    </message>
    <message>
        <source>STOP, at zero</source>
        <translation>STOP、ゼロ</translation>
    </message>
    <message>
        <source>STOP, running, %1</source>
        <translation>STOP、計測中、%1</translation>
    </message>
    <message>
        <source>STOP, stopped at %1</source>
        <translation>STOP、停止、%1</translation>
    </message>
    <message>
        <source>STOP, split at %1, still running</source>
        <translation>STOP、スプリット %1、計測は続いています</translation>
    </message>
    <message numerus="yes">
        <source>CNTD, %n minutes</source>
        <translation>
            <numerusform>CNTD、%n 分</numerusform>
        </translation>
    </message>
    <message>
        <source>CNTD, %1 left</source>
        <translation>CNTD、残り %1</translation>
    </message>
    <message>
        <source>CNTD, time is up</source>
        <translation>CNTD、時間になりました</translation>
    </message>
    <message numerus="yes">
        <source>SLOT, %n reels: %1</source>
        <translation>
            <numerusform>SLOT、リール %n 本: %1</numerusform>
        </translation>
    </message>
    <message>
        <source>SLOT, spinning</source>
        <translation>SLOT、回転中</translation>
    </message>
    <message numerus="yes">
        <source>SLOT, spinning, %n stopped: %1</source>
        <comment>reels</comment>
        <translation>
            <numerusform>SLOT、回転中、%n 本停止: %1</numerusform>
        </translation>
    </message>
    <message>
        <source>TYPE, type %1</source>
        <translation>TYPE、打つ数字 %1</translation>
    </message>
    <message numerus="yes">
        <source>TYPE, %n typed, next %1</source>
        <comment>digits</comment>
        <translation>
            <numerusform>TYPE、%n 個入力、次は %1</numerusform>
        </translation>
    </message>
    <message>
        <source>TYPE, finished in %1</source>
        <translation>TYPE、完了、タイム %1</translation>
    </message>
</context>
<context>
    <name>RunTableModel</name>
    <message>
        <source>Regular: %1 or more hits in a row spaced too evenly for a hand (auto-fire or a script?)</source>
        <translation>規則的: %1 回以上続けて、手では無理なほど等間隔に打っています (連射機能かスクリプト?)</translation>
    </message>
    <message>
        <source>Chatter: one button pressed twice within %1 ms (a switch bouncing?)</source>
        <translation>チャタリング: 同じボタンが %1 ms 以内に 2 回押されています (スイッチの跳ね返り?)</translation>
    </message>
    <message>
        <source>none</source>
        <translation>なし</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>日時</translation>
    </message>
    <message>
        <source>Score</source>
        <translation>スコア</translation>
    </message>
    <message>
        <source>Peak/s</source>
        <translation>最高/秒</translation>
    </message>
    <message>
        <source>Consistency</source>
        <translation>安定度</translation>
    </message>
    <message>
        <source>Flags</source>
        <translation>注記</translation>
    </message>
    <message>
        <source>A new best score</source>
        <translation>新記録</translation>
    </message>
    <message>
        <source>Turbo: %1 or more hits in a row steady on a %2 ms grid (a turbo button or a script?)</source>
        <translation>ターボ: %1 回以上続けて、%2 ms 刻みの一定の間隔に乗っています (連射ボタンかスクリプト?)</translation>
    </message>
</context>
<context>
    <name>tw::Controllers</name>
    <message>
        <source>Not readable: permission denied. Your system gives you no access to %1; ask whoever looks after it for access to game controllers.</source>
        <translation>読めません: アクセスが拒否されました。このシステムでは %1 を使う権限がありません。システムの管理者にゲーム コントローラーを使えるよう頼んでください。</translation>
    </message>
    <message>
        <source>Not readable: permission denied. %1 belongs to the group &quot;%2&quot;: add yourself to it (sudo usermod -aG %2 $USER), then log out and in again.</source>
        <translation>読めません: アクセスが拒否されました。%1 はグループ &quot;%2&quot; のものです。自分をそのグループに加え (sudo usermod -aG %2 $USER)、ログインし直してください。</translation>
    </message>
    <message>
        <source>Not readable: it does not answer as an input device.</source>
        <translation>読めません: 入力デバイスとして応答しません。</translation>
    </message>
    <message>
        <source>Not readable: %1.</source>
        <translation>読めません: %1。</translation>
    </message>
    <message>
        <source>Not readable: it does not answer. Its driver seems to hang; pulling it out and plugging it in again may help. It is read as soon as it answers.</source>
        <translation>読めません: 応答がありません。ドライバーが止まっているようです。抜いて差し直すと直ることがあります。応答があればすぐに読みます。</translation>
    </message>
    <message>
        <source>The settings file binds %1 of the model %2 to %3, which it gives %4 already: %4 keeps it, and %1 stays unbound until it is bound again.</source>
        <translation>設定ファイルはモデル %2 の %1 を %3 にしていますが、それはすでに %4 のボタンです。%4 はそのまま使い、%1 は割り当て直すまで割り当てなしのままです。</translation>
    </message>
    <message>
        <source>The settings file binds %1 of the model %2 to &quot;%3&quot;, which names no button: %1 stays unbound until it is bound again.</source>
        <translation>設定ファイルはモデル %2 の %1 を「%3」にしていますが、それはボタンの名前ではありません。%1 は割り当て直すまで割り当てなしのままです。</translation>
    </message>
</context>
<context>
    <name>tw::ControllersWindow</name>
    <message>
        <source>Controller</source>
        <translation>コントローラー</translation>
    </message>
    <message>
        <source>Node</source>
        <translation>ノード</translation>
    </message>
    <message>
        <source>State</source>
        <translation>状態</translation>
    </message>
    <message>
        <source>No game controllers found. Plug one in: it shows here at once.</source>
        <translation>ゲーム コントローラーが見つかりません。つなぐとすぐにここに表示されます。</translation>
    </message>
    <message>
        <source>Bind…</source>
        <translation>割り当て…</translation>
    </message>
    <message>
        <source>(name unknown)</source>
        <translation>(名前不明)</translation>
    </message>
    <message>
        <source>Ready</source>
        <translation>使えます</translation>
    </message>
    <message>
        <source>Not readable</source>
        <translation>読めません</translation>
    </message>
    <message>
        <source>Buttons of %1</source>
        <translation>%1 のボタン</translation>
    </message>
    <message>
        <source>none</source>
        <translation>なし</translation>
    </message>
    <message>
        <source>Press the button for %1 on %2…</source>
        <translation>%2 で %1 にするボタンを押してください…</translation>
    </message>
    <message>
        <source>Not answering</source>
        <translation>応答なし</translation>
    </message>
</context>
<context>
    <name>tw::DeviceMenu</name>
    <message>
        <source>View: the whole device, only its LCD, or minimised</source>
        <translation>表示: 本体全体、液晶だけ、または最小化</translation>
    </message>
    <message>
        <source>Normal view: the whole device</source>
        <translation>ノーマル表示: 本体全体</translation>
    </message>
    <message>
        <source>Compact view: only the LCD</source>
        <translation>コンパクト表示: 液晶だけ</translation>
    </message>
    <message>
        <source>Minimise the window</source>
        <translation>ウィンドウを最小化します</translation>
    </message>
    <message>
        <source>Always in front of other windows</source>
        <translation>ほかのウィンドウより常に手前に表示します</translation>
    </message>
    <message>
        <source>Clock: how TIME shows the time</source>
        <translation>時計: TIME での時刻の表し方</translation>
    </message>
    <message>
        <source>24-hour clock, to the second</source>
        <translation>24 時間制、秒まで</translation>
    </message>
    <message>
        <source>12-hour clock, to the second</source>
        <translation>12 時間制、秒まで</translation>
    </message>
    <message>
        <source>24-hour about clock: only the hour or the half hour</source>
        <translation>24 時間制のコロ時計: 正時か 30 分だけ</translation>
    </message>
    <message>
        <source>12-hour about clock: only the hour or the half hour</source>
        <translation>12 時間制のコロ時計: 正時か 30 分だけ</translation>
    </message>
    <message>
        <source>Skin: the device&apos;s look</source>
        <translation>スキン: 本体の見た目</translation>
    </message>
    <message>
        <source>Skin Tapwick 1</source>
        <translation>スキン Tapwick 1</translation>
    </message>
    <message>
        <source>Skin Tapwick 2</source>
        <translation>スキン Tapwick 2</translation>
    </message>
    <message>
        <source>Skin Original 1</source>
        <translation>スキン オリジナル 1</translation>
    </message>
    <message>
        <source>Skin Original 2</source>
        <translation>スキン オリジナル 2</translation>
    </message>
    <message>
        <source>Skin Original 3</source>
        <translation>スキン オリジナル 3</translation>
    </message>
    <message>
        <source>History: every round and race recorded, with charts</source>
        <translation>記録: 記録したすべてのラウンドとレースをグラフで</translation>
    </message>
    <message>
        <source>Reset (not available)</source>
        <translation>リセット (使えません)</translation>
    </message>
    <message>
        <source>Exit, keeping the settings</source>
        <translation>設定を保存して終了します</translation>
    </message>
    <message>
        <source>Controllers: which buttons of a gamepad or arcade stick play the device</source>
        <translation>コントローラー: ゲームパッドやアーケード スティックのどのボタンで遊ぶか</translation>
    </message>
</context>
<context>
    <name>tw::HistoryWindow</name>
    <message>
        <source>Each day&apos;s best and mean score, and the best so far</source>
        <translation>日ごとのベストと平均スコア、その時点までの最高記録</translation>
    </message>
    <message>
        <source>Best run of the day</source>
        <translation>その日のベスト</translation>
    </message>
    <message>
        <source>Mean of the day</source>
        <translation>その日の平均</translation>
    </message>
    <message>
        <source>Each week&apos;s best and mean score, and the best so far</source>
        <translation>週ごとのベストと平均スコア、その時点までの最高記録</translation>
    </message>
    <message>
        <source>Best run of the week</source>
        <translation>その週のベスト</translation>
    </message>
    <message>
        <source>Mean of the week</source>
        <translation>その週の平均</translation>
    </message>
    <message>
        <source>Each month&apos;s best and mean score, and the best so far</source>
        <translation>月ごとのベストと平均スコア、その時点までの最高記録</translation>
    </message>
    <message>
        <source>Best run of the month</source>
        <translation>その月のベスト</translation>
    </message>
    <message>
        <source>Mean of the month</source>
        <translation>その月の平均</translation>
    </message>
    <message>
        <source>★ new best</source>
        <translation>★ 新記録</translation>
    </message>
    <message>
        <source>How much the gaps between hits vary: the lower, the steadier</source>
        <translation>打つ間隔のばらつき: 小さいほど安定しています</translation>
    </message>
    <message>
        <source>Peak</source>
        <translation>最高</translation>
    </message>
    <message>
        <source>Mean gap</source>
        <translation>平均間隔</translation>
    </message>
    <message>
        <source>Fastest gap</source>
        <translation>最短間隔</translation>
    </message>
    <message>
        <source>Consistency</source>
        <translation>安定度</translation>
    </message>
    <message>
        <source>Flags</source>
        <translation>注記</translation>
    </message>
    <message>
        <source>Click a run in the table or a point in the chart to look at it.</source>
        <translation>表のラウンドかグラフの点をクリックすると、そのラウンドを表示します。</translation>
    </message>
    <message>
        <source>CSV…</source>
        <translation>CSV…</translation>
    </message>
    <message>
        <source>Save every run, with its hit times, as a CSV file</source>
        <translation>すべてのラウンドを打った時刻とともに CSV ファイルに保存します</translation>
    </message>
    <message>
        <source>Hits in each second</source>
        <translation>1 秒ごとの打数</translation>
    </message>
    <message>
        <source>A button</source>
        <translation>A ボタン</translation>
    </message>
    <message>
        <source>B button</source>
        <translation>B ボタン</translation>
    </message>
    <message>
        <source>Every run&apos;s score, and the best so far</source>
        <translation>各ラウンドのスコアと、その時点までの最高記録</translation>
    </message>
    <message>
        <source>Best score</source>
        <translation>最高記録</translation>
    </message>
    <message>
        <source>Run</source>
        <translation>ラウンド</translation>
    </message>
    <message>
        <source>Shown above</source>
        <translation>上に表示中</translation>
    </message>
    <message>
        <source>Runs</source>
        <translation>ラウンド</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>日時</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>タイム</translation>
    </message>
    <message>
        <source>TYPE races</source>
        <translation>TYPE レース</translation>
    </message>
    <message>
        <source>No runs recorded yet.</source>
        <translation>まだ記録がありません。</translation>
    </message>
    <message>
        <source>Press START in STNG and hit A or B: every run that lasts its ten seconds shows up here.</source>
        <translation>STNG で START を押して A か B を打ってください。10 秒続いたラウンドはすべてここに表示されます。</translation>
    </message>
    <message numerus="yes">
        <source>%n hit(s) in one second</source>
        <translation>
            <numerusform>1 秒に %n 打</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 ms</source>
        <translation>%1 ms</translation>
    </message>
    <message>
        <source>Save the runs as CSV</source>
        <translation>ラウンドを CSV で保存</translation>
    </message>
    <message>
        <source>CSV files (*.csv)</source>
        <translation>CSV ファイル (*.csv)</translation>
    </message>
    <message>
        <source>The runs could not be saved to %1 (%2).</source>
        <translation>ラウンドを %1 に保存できませんでした (%2)。</translation>
    </message>
    <message>
        <source>not recorded</source>
        <translation>記録なし</translation>
    </message>
    <message>
        <source>keyboard</source>
        <translation>キーボード</translation>
    </message>
    <message>
        <source>mouse</source>
        <translation>マウス</translation>
    </message>
    <message>
        <source>Played with</source>
        <translation>操作</translation>
    </message>
</context>
<context>
    <name>tw::QtRunHistory</name>
    <message>
        <source>Not recorded yet: %1. They are kept and tried again until the program ends. %2</source>
        <translation>未記録: %1 件。プログラムの終了まで保持し、記録を再試行します。%2</translation>
    </message>
    <message>
        <source>%1 runs and %2 TYPE races could not be recorded in %3; they are in %4.</source>
        <translation>%1 件のラウンドと %2 件の TYPE レースを %3 に記録できなかったため、%4 に保存しました。</translation>
    </message>
    <message>
        <source>%1 runs and %2 TYPE races could not be recorded in %3, nor kept beside it (%4): they are lost.</source>
        <translation>%1 件のラウンドと %2 件の TYPE レースを %3 に記録できず、その横にも保存できませんでした（%4）。これらは失われました。</translation>
    </message>
</context>
</TS>
