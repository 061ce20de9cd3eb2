// The plug-in's editor in a real X11 window.
//
// This program is a VST 2 host: it loads the built plug-in library, makes an
// X11 window of its own at the screen's top-left corner (there is no window
// manager, so the window lands exactly there), opens the editor inside it and
// keeps the editor alive with effEditIdle, which is what drives JUCE's message
// loop on Linux while an editor is open. xdotool then acts as the user with
// absolute screen coordinates, which equal the editor's own coordinates. The
// program checks what the host hears through audioMasterAutomate and what the
// screen shows (root-window screenshots taken with ImageMagick's import); in
// each screenshot every control must show a frame of its own strip over the
// background, composed from the PNG files in resources/ (EditorArt).
//
// Then it plays a hostile host, each case in a child process of its own (this
// program again, with --case): with the editor open it loads a state whose
// live values are "nan", sets non-finite parameter values, sends senseless
// content scales, and closes the plug-in without closing the editor first.
// After the state, a value or content scales the editor must still cover the
// host window and keep painting; a dial given a value must show the frame of
// its strip that the value selects, and after content scales the window's
// edges must show the background (both read from EditorArt too); after the
// close, the editor's window must be gone. A call that does not return
// within 20 s is a failure (a watchdog ends the child), and so is a child
// that crashes or is ended by Xlib's error handler.
//
// Usage: ombrelane_editor_window [plugin.so] [screenshot folder]
//        ombrelane_editor_window --case <name> plugin.so [screenshot folder]
// Needs DISPLAY, xdotool, /usr/bin/import and /usr/bin/convert.

#include "EditorArt.h"
#include "VstHost.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

using ombrelane::testing::VstHost;
using ombrelane::testing::fourCharCode;
using Clock = std::chrono::steady_clock;

namespace
{
//==============================================================================
constexpr int ratioIndex = 0;
constexpr int thresholdIndex = 1;
constexpr int makeUpGainIndex = 2;
constexpr int attackIndex = 3;
constexpr int releaseIndex = 4;
constexpr int onOffIndex = 5;

// Where the editor's controls are, in editor (= screen) coordinates.
using Box = editorpictures::Area;

int centreX (const Box& box) { return box.x + box.width / 2; }
int centreY (const Box& box) { return box.y + box.height / 2; }

constexpr int editorWidth = editorpictures::windowWidth;
constexpr int editorHeight = editorpictures::windowHeight;
constexpr Box editorArea { 0, 0, editorWidth, editorHeight };

constexpr Box ratioDial     = editorpictures::dials[ratioIndex];
constexpr Box thresholdDial = editorpictures::dials[thresholdIndex];
constexpr Box attackDial    = editorpictures::dials[attackIndex];
constexpr Box releaseDial   = editorpictures::dials[releaseIndex];
constexpr Box onOffSwitch   = editorpictures::onOffSwitch;
constexpr Box thresholdText = editorpictures::valueTexts[thresholdIndex];
constexpr Box attackText    = editorpictures::valueTexts[attackIndex];

constexpr Box glowLeft      = editorpictures::leftGlow;
// Plain background, drawn once and never animated.
constexpr Box backgroundStrip { 60, 0, 600, 50 };

constexpr float attackDefault = 0.18f;

// Where the pointer waits between gestures: on screen, away from the editor.
constexpr int parkX = 1000;
constexpr int parkY = 750;

// The host window's own background; the editor must cover all of it.
constexpr unsigned long hostBackground = 0xff00ff;

//==============================================================================
int passed = 0;
int failed = 0;

// A child running one case keeps quiet about the passes of its setup steps.
bool reportPasses = true;

void check (bool ok, const std::string& what)
{
    if (! ok || reportPasses)
    {
        std::printf ("%s  %s\n", ok ? "PASS" : "FAIL", what.c_str());
        std::fflush (stdout);
    }

    (ok ? passed : failed)++;
}

std::string numberText (float value)
{
    if (std::isnan (value))
        return "nan";

    if (std::isinf (value))
        return value > 0.0f ? "+inf" : "-inf";

    std::ostringstream out;
    out << value;
    return out.str();
}

//==============================================================================
/** Turns a call that never returns into a failure: while armed, it ends the
    process with a message naming the step once the time limit has passed. */
class Watchdog
{
public:
    Watchdog() : thread_ ([this] { watch(); }) {}

    ~Watchdog()
    {
        {
            const std::lock_guard<std::mutex> lock (mutex_);
            quit_ = true;
        }

        wake_.notify_all();
        thread_.join();
    }

    void arm (const std::string& step)
    {
        {
            const std::lock_guard<std::mutex> lock (mutex_);
            step_ = step;
            deadline_ = Clock::now() + limit;
            armed_ = true;
        }

        wake_.notify_all();
    }

    void disarm()
    {
        const std::lock_guard<std::mutex> lock (mutex_);
        armed_ = false;
    }

    static constexpr std::chrono::seconds limit { 20 };

private:
    void watch()
    {
        std::unique_lock<std::mutex> lock (mutex_);

        while (! quit_)
        {
            if (! armed_)
            {
                wake_.wait (lock);
                continue;
            }

            const auto deadline = deadline_;

            if (wake_.wait_until (lock, deadline) == std::cv_status::timeout && armed_ && deadline_ == deadline)
            {
                std::printf ("FAIL  %s did not return within %d s\n", step_.c_str(), static_cast<int> (limit.count()));
                std::fflush (stdout);
                _exit (3);
            }
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::string step_;
    Clock::time_point deadline_;
    bool armed_ = false;
    bool quit_ = false;
    std::thread thread_;
};

class ArmedWatchdog
{
public:
    ArmedWatchdog (Watchdog* watchdog, const std::string& step) : watchdog_ (watchdog)
    {
        if (watchdog_ != nullptr)
            watchdog_->arm (step);
    }

    ~ArmedWatchdog()
    {
        if (watchdog_ != nullptr)
            watchdog_->disarm();
    }

    ArmedWatchdog (const ArmedWatchdog&) = delete;
    ArmedWatchdog& operator= (const ArmedWatchdog&) = delete;

private:
    Watchdog* watchdog_;
};

std::string describe (const std::vector<VstHost::AutomateCall>& calls)
{
    std::ostringstream out;
    out << calls.size() << " call(s):";

    for (const auto& c : calls)
        out << " (" << c.index << ", " << c.value << ")";

    return out.str();
}

//==============================================================================
class EditorWindowTest
{
public:
    EditorWindowTest (std::string pluginPath, std::string shotFolder)
        : pluginPath_ (std::move (pluginPath)), shotFolder_ (std::move (shotFolder)) {}

    ~EditorWindowTest()
    {
        if (editorOpen_)
        {
            const ArmedWatchdog armed (watchdog_.get(), "effEditClose at the end");
            host_->dispatch (vst::effEditClose);
        }

        {
            const ArmedWatchdog armed (watchdog_.get(), "effClose at the end");
            host_.reset();
        }

        if (display_ != nullptr)
        {
            if (window_ != 0)
                XDestroyWindow (display_, window_);

            XCloseDisplay (display_);
        }
    }

    bool run()
    {
        if (! openDisplay() || ! loadPlugin() || ! openEditor())
            return false;

        checkFirstPicture();
        clickSwitch();
        dragThreshold();
        resetAttack();
        closeEditor();
        return true;
    }

    //==============================================================================
    /** Something a hostile host does while the editor is open; each runs in a
        child process of its own. */
    struct HostileCase
    {
        std::string name;
        std::function<void (EditorWindowTest&)> run;
    };

    static std::vector<HostileCase> hostileCases()
    {
        std::vector<HostileCase> cases;
        cases.push_back ({ "state-with-nan-values", [] (EditorWindowTest& t) { t.loadStateWithNanValues(); } });

        const std::pair<const char*, float> nonFinite[] = { { "nan", std::numeric_limits<float>::quiet_NaN() },
                                                            { "plus-inf", std::numeric_limits<float>::infinity() },
                                                            { "minus-inf", -std::numeric_limits<float>::infinity() } };

        for (int index : { ratioIndex, thresholdIndex, makeUpGainIndex, attackIndex, releaseIndex, onOffIndex })
            for (const auto& [name, value] : nonFinite)
                cases.push_back ({ "parameter-" + std::to_string (index) + "-" + name,
                                   [index = index, value = value] (EditorWindowTest& t) { t.setParameterFromHost (index, value); } });

        for (const auto& [name, scales] : contentScaleSequences())
            cases.push_back ({ "content-scale-" + name,
                               [scales = scales] (EditorWindowTest& t) { t.sendContentScales (scales); } });

        for (int run = 1; run <= closeRuns; ++run)
            cases.push_back ({ "close-with-editor-open-" + std::to_string (run),
                               [] (EditorWindowTest& t) { t.closeWithEditorOpen (closesPerRun); } });

        return cases;
    }

    /** Opens the editor and plays one hostile case on it, under a watchdog. */
    bool runCase (const std::string& name)
    {
        watchdog_ = std::make_unique<Watchdog>();

        for (const auto& c : hostileCases())
        {
            if (c.name != name)
                continue;

            reportPasses = false;
            const bool ready = openDisplay() && loadPlugin() && openEditor() && awaitOpeningPicture();
            reportPasses = true;

            if (! ready)
                return false;

            c.run (*this);
            return true;
        }

        check (false, "there is a case named " + name);
        return false;
    }

    // Closing with the editor open is repeated in several processes, each
    // loading and closing the plug-in several times, as a host opening and
    // closing projects does: a fault that strikes only some of the closes
    // still fails the test.
    static constexpr int closeRuns = 5;
    static constexpr int closesPerRun = 4;

private:
    //==============================================================================
    struct Shot
    {
        std::string name;
        int width = 0, height = 0;
        std::vector<unsigned char> rgb;

        unsigned long pixel (int x, int y) const
        {
            return packedRgb (rgb.data() + 3 * (static_cast<std::size_t> (y) * static_cast<std::size_t> (width) + static_cast<std::size_t> (x)));
        }

        bool valid() const { return width > 0 && rgb.size() == 3u * static_cast<std::size_t> (width) * static_cast<std::size_t> (height); }
    };

    static int differingPixels (const Shot& a, const Shot& b, Box box)
    {
        int count = 0;

        for (int y = box.y; y < box.y + box.height; ++y)
            for (int x = box.x; x < box.x + box.width; ++x)
                count += a.pixel (x, y) != b.pixel (x, y) ? 1 : 0;

        return count;
    }

    static int pixelsOfColour (const Shot& shot, Box box, unsigned long colour)
    {
        int count = 0;

        for (int y = box.y; y < box.y + box.height; ++y)
            for (int x = box.x; x < box.x + box.width; ++x)
                count += shot.pixel (x, y) == colour ? 1 : 0;

        return count;
    }

    static std::size_t distinctColours (const Shot& shot, Box box)
    {
        std::set<unsigned long> colours;

        for (int y = box.y; y < box.y + box.height; ++y)
            for (int x = box.x; x < box.x + box.width; ++x)
                colours.insert (shot.pixel (x, y));

        return colours.size();
    }

    //==============================================================================
    bool openDisplay()
    {
        display_ = XOpenDisplay (nullptr);
        check (display_ != nullptr, "the X display opens (DISPLAY=" + std::string (std::getenv ("DISPLAY") != nullptr ? std::getenv ("DISPLAY") : "") + ")");

        if (display_ == nullptr)
            return false;

        // JUCE looks these atoms up without creating them; with no window
        // manager they would not exist and JUCE's window setup would fail.
        for (const char* name : { "WM_PROTOCOLS", "WM_DELETE_WINDOW", "WM_TAKE_FOCUS", "_NET_WM_PING",
                                  "WM_CHANGE_STATE", "WM_STATE", "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE",
                                  "_NET_WM_STATE_HIDDEN" })
            XInternAtom (display_, name, False);

        XSync (display_, False);

        screenWidth_ = DisplayWidth (display_, DefaultScreen (display_));
        screenHeight_ = DisplayHeight (display_, DefaultScreen (display_));
        check (screenWidth_ > parkX && screenHeight_ > parkY,
               "the screen (" + std::to_string (screenWidth_) + " x " + std::to_string (screenHeight_)
                   + ") holds the editor and a parking place for the pointer");
        return screenWidth_ > parkX && screenHeight_ > parkY;
    }

    bool loadPlugin()
    {
        std::string error;
        host_ = VstHost::load (pluginPath_, error);
        check (host_ != nullptr, "the plug-in loads: " + pluginPath_ + (error.empty() ? "" : " (" + error + ")"));

        if (host_ == nullptr)
            return false;

        const bool hasEditor = (host_->effect().flags & vst::effFlagsHasEditor) != 0;
        check (hasEditor, "the plug-in announces an editor (effFlagsHasEditor)");
        return hasEditor;
    }

    bool openEditor()
    {
        vst::ERect* rect = nullptr;
        host_->dispatch (vst::effEditGetRect, 0, 0, &rect);
        const bool rectOk = rect != nullptr && rect->left == 0 && rect->top == 0
                         && rect->right == editorWidth && rect->bottom == editorHeight;
        check (rectOk, "effEditGetRect gives 0, 0, 720 x 582"
                       + (rect != nullptr ? " (got " + std::to_string (rect->right - rect->left) + " x "
                                                + std::to_string (rect->bottom - rect->top) + ")"
                                          : std::string (" (got none)")));

        if (! rectOk)
            return false;

        XSetWindowAttributes attributes {};
        attributes.override_redirect = True;
        attributes.background_pixel = hostBackground;
        attributes.event_mask = StructureNotifyMask;
        window_ = XCreateWindow (display_, DefaultRootWindow (display_), 0, 0, editorWidth, editorHeight, 0,
                                 CopyFromParent, InputOutput, CopyFromParent,
                                 CWOverrideRedirect | CWBackPixel | CWEventMask, &attributes);
        XStoreName (display_, window_, "Ombrelane editor-window host");
        XMapRaised (display_, window_);

        bool mapped = false;

        for (auto deadline = Clock::now() + std::chrono::seconds (10); ! mapped && Clock::now() < deadline;)
        {
            XEvent event;

            if (XCheckTypedWindowEvent (display_, window_, MapNotify, &event))
                mapped = true;
            else
                std::this_thread::sleep_for (std::chrono::milliseconds (5));
        }

        int rootX = -1, rootY = -1;
        ::Window child = 0;
        XTranslateCoordinates (display_, window_, DefaultRootWindow (display_), 0, 0, &rootX, &rootY, &child);
        check (mapped && rootX == 0 && rootY == 0, "the host window is mapped at the screen's top-left corner");

        if (! mapped)
            return false;

        const auto opened = host_->dispatch (vst::effEditOpen, 0, 0, reinterpret_cast<void*> (window_));
        editorOpen_ = opened != 0;
        check (editorOpen_, "effEditOpen with the host window's id answers 1");

        if (! editorOpen_)
            return false;

        service (std::chrono::milliseconds (300));

        // The editor's own X window now sits inside ours, covering it.
        const auto children = childWindows();
        check (editorWindowCovers (children), "the editor's window is a visible 720 x 582 child at 0, 0 of the host window ("
                                                  + describeWindows (children) + ")");
        return true;
    }

    struct ChildWindow
    {
        int x, y, width, height;
        bool viewable;
    };

    std::vector<ChildWindow> childWindows() const
    {
        XSync (display_, False);
        ::Window root = 0, parent = 0, *children = nullptr;
        unsigned int numChildren = 0;
        XQueryTree (display_, window_, &root, &parent, &children, &numChildren);
        std::vector<ChildWindow> result;

        for (unsigned int i = 0; i < numChildren; ++i)
        {
            XWindowAttributes a {};
            XGetWindowAttributes (display_, children[i], &a);
            result.push_back ({ a.x, a.y, a.width, a.height, a.map_state == IsViewable });
        }

        if (children != nullptr)
            XFree (children);

        return result;
    }

    static bool editorWindowCovers (const std::vector<ChildWindow>& children)
    {
        for (const auto& c : children)
            if (c.x == 0 && c.y == 0 && c.width == editorWidth && c.height == editorHeight && c.viewable)
                return true;

        return false;
    }

    static std::string describeWindows (const std::vector<ChildWindow>& children)
    {
        std::ostringstream out;
        out << children.size() << " child window(s)";

        for (const auto& c : children)
            out << ": " << c.width << " x " << c.height << " at " << c.x << ", " << c.y << (c.viewable ? "" : " unmapped");

        return out.str();
    }

    void closeEditor()
    {
        host_->clearRecords();
        host_->dispatch (vst::effEditClose);
        editorOpen_ = false;

        // JUCE's window goes when the editor is deleted; the host window stays.
        unsigned int numChildren = 1;

        for (auto deadline = Clock::now() + std::chrono::seconds (10); numChildren != 0 && Clock::now() < deadline;)
        {
            XSync (display_, False);
            ::Window root = 0, parent = 0, *children = nullptr;
            XQueryTree (display_, window_, &root, &parent, &children, &numChildren);

            if (children != nullptr)
                XFree (children);

            if (numChildren != 0)
                std::this_thread::sleep_for (std::chrono::milliseconds (20));
        }

        check (numChildren == 0, "effEditClose removes the editor's window from the host window");
        check (host_->automateCalls().empty(), "closing the editor reports no parameter change");
    }

    //==============================================================================
    /** Keeps the editor alive: effEditIdle runs JUCE's pending messages (X input,
        timers, repaints, change messages) on this thread. */
    void idleOnce()
    {
        if (editorOpen_)
        {
            const ArmedWatchdog armed (watchdog_.get(), "effEditIdle " + idleContext_);
            host_->dispatch (vst::effEditIdle);
        }

        while (XPending (display_) > 0)
        {
            XEvent event;
            XNextEvent (display_, &event);
        }

        std::this_thread::sleep_for (std::chrono::milliseconds (4));
    }

    void service (Clock::duration duration)
    {
        for (const auto end = Clock::now() + duration; Clock::now() < end;)
            idleOnce();
    }

    /** Runs a program to its end while the editor keeps being serviced. */
    bool runProgram (const std::vector<std::string>& args)
    {
        std::fflush (stdout);
        const pid_t pid = fork();

        if (pid == 0)
        {
            std::vector<char*> argv;

            for (const auto& a : args)
                argv.push_back (const_cast<char*> (a.c_str()));

            argv.push_back (nullptr);
            execvp (argv[0], argv.data());
            _exit (127);
        }

        if (pid < 0)
            return false;

        int status = 0;
        const auto deadline = Clock::now() + std::chrono::seconds (60);

        for (;;)
        {
            const pid_t done = waitpid (pid, &status, WNOHANG);

            if (done == pid)
                break;

            if (done < 0)
                return false;

            if (Clock::now() > deadline)
            {
                kill (pid, SIGKILL);
                waitpid (pid, &status, 0);
                std::printf ("      %s took longer than 60 s and was stopped\n", args.front().c_str());
                return false;
            }

            idleOnce();
        }

        const bool ok = WIFEXITED (status) && WEXITSTATUS (status) == 0;

        if (! ok)
            std::printf ("      %s failed (status %d)\n", args.front().c_str(), status);

        return ok;
    }

    bool xdotool (const std::string& script)
    {
        std::vector<std::string> args { "xdotool" };
        std::istringstream words (script);
        args.insert (args.end(), std::istream_iterator<std::string> (words), std::istream_iterator<std::string>());
        return runProgram (args);
    }

    bool parkPointer() { return xdotool ("mousemove " + std::to_string (parkX) + " " + std::to_string (parkY)); }

    Shot screenshot (const std::string& name)
    {
        Shot shot;
        shot.name = name;
        const auto png = shotFolder_ + "/" + name + ".png";
        const auto raw = shotFolder_ + "/" + name + ".rgb";

        if (! runProgram ({ "/usr/bin/import", "-window", "root", png })
            || ! runProgram ({ "/usr/bin/convert", png, "-depth", "8", "rgb:" + raw }))
            return shot;

        std::ifstream in (raw, std::ios::binary);
        shot.rgb.assign (std::istreambuf_iterator<char> (in), std::istreambuf_iterator<char>());
        std::remove (raw.c_str());
        shot.width = screenWidth_;
        shot.height = screenHeight_;

        if (! shot.valid())
            shot.width = shot.height = 0;

        return shot;
    }

    /** Takes screenshots until `wanted` holds for one (the editor repaints
        asynchronously), for at most 15 seconds; returns the last one. */
    Shot screenshotWhen (const std::string& name, const std::function<bool (const Shot&)>& wanted)
    {
        Shot shot;

        for (const auto deadline = Clock::now() + std::chrono::seconds (15);;)
        {
            shot = screenshot (name);

            if ((shot.valid() && wanted (shot)) || Clock::now() > deadline)
                break;

            service (std::chrono::milliseconds (150));
        }

        std::printf ("      screenshot %s/%s.png\n", shotFolder_.c_str(), name.c_str());
        return shot;
    }

    /** Services the editor until `arrived` holds for the recorded calls and
        then until no new call has come for half a second (at most 15 s). */
    std::vector<VstHost::AutomateCall> awaitAutomation (const std::function<bool (const std::vector<VstHost::AutomateCall>&)>& arrived)
    {
        const auto deadline = Clock::now() + std::chrono::seconds (15);

        while (! arrived (host_->automateCalls()) && Clock::now() < deadline)
            idleOnce();

        auto count = host_->automateCalls().size();
        auto lastChange = Clock::now();

        while (Clock::now() - lastChange < std::chrono::milliseconds (500) && Clock::now() < deadline)
        {
            idleOnce();
            const auto now = host_->automateCalls().size();

            if (now != count)
            {
                count = now;
                lastChange = Clock::now();
            }
        }

        return host_->automateCalls();
    }

    static bool allAre (const std::vector<VstHost::AutomateCall>& calls, int index, float value)
    {
        if (calls.empty())
            return false;

        for (const auto& c : calls)
            if (c.index != index || c.value != value)
                return false;

        return true;
    }

    //==============================================================================
    void checkFirstPicture()
    {
        parkPointer();
        first_ = screenshotWhen ("01-opened", [&] (const Shot& s) { return pixelsOfColour (s, editorArea, hostBackground) == 0; });

        check (first_.valid(), "a screenshot of the screen is taken");

        if (! first_.valid())
            return;

        const int uncovered = pixelsOfColour (first_, editorArea, hostBackground);
        check (uncovered == 0, "the editor covers the whole host window (" + std::to_string (uncovered)
                                   + " pixels of the host's background show)");

        const auto colours = distinctColours (first_, thresholdDial);
        check (colours >= 16, "the Threshold dial is drawn (" + std::to_string (colours) + " distinct colours)");
        checkControlPictures (first_);
        last_ = first_;
    }

    void clickSwitch()
    {
        if (! last_.valid())
            return;

        const auto clickAt = "mousemove " + std::to_string (centreX (onOffSwitch)) + " " + std::to_string (centreY (onOffSwitch))
                           + " sleep 0.2 click 1 sleep 0.2 mousemove " + std::to_string (parkX) + " " + std::to_string (parkY);

        // factory value 1: the first click switches off
        host_->clearRecords();
        xdotool (clickAt);
        auto calls = awaitAutomation ([] (const auto& c) { return ! c.empty(); });
        check (allAre (calls, onOffIndex, 0.0f), "clicking the switch off reports MainOnOff 0.0 (" + describe (calls) + ")");
        check (host_->getParameter (onOffIndex) == 0.0f, "the processor holds MainOnOff 0.0");

        const auto off = screenshotWhen ("02-switch-off", [&] (const Shot& s) { return differingPixels (s, last_, onOffSwitch) > 0; });
        check (off.valid() && differingPixels (off, last_, onOffSwitch) > 0,
               "the switch shows another picture when off (" + std::to_string (off.valid() ? differingPixels (off, last_, onOffSwitch) : -1) + " pixels differ)");
        checkControlPictures (off);

        // and on again
        host_->clearRecords();
        xdotool (clickAt);
        calls = awaitAutomation ([] (const auto& c) { return ! c.empty(); });
        check (allAre (calls, onOffIndex, 1.0f), "clicking the switch on reports MainOnOff 1.0 (" + describe (calls) + ")");
        check (host_->getParameter (onOffIndex) == 1.0f, "the processor holds MainOnOff 1.0");

        const auto on = screenshotWhen ("03-switch-on", [&] (const Shot& s) { return differingPixels (s, first_, onOffSwitch) == 0; });
        check (on.valid() && differingPixels (on, first_, onOffSwitch) == 0,
               "the switch shows the same picture as at opening when on again ("
                   + std::to_string (on.valid() ? differingPixels (on, first_, onOffSwitch) : -1) + " pixels differ)");
        checkControlPictures (on);

        if (on.valid())
            last_ = on;
    }

    void dragThreshold()
    {
        if (! last_.valid())
            return;

        // Factory value 1.0: dragging down by 60 pixels in steps of 10 lowers it.
        const int x = centreX (thresholdDial);
        const int y = centreY (thresholdDial);
        std::string script = "mousemove " + std::to_string (x) + " " + std::to_string (y) + " sleep 0.2 mousedown 1 sleep 0.1";

        for (int dy = 10; dy <= 60; dy += 10)
            script += " mousemove " + std::to_string (x) + " " + std::to_string (y + dy) + " sleep 0.08";

        script += " sleep 0.1 mouseup 1 sleep 0.1 mousemove " + std::to_string (parkX) + " " + std::to_string (parkY);

        host_->clearRecords();
        xdotool (script);
        const auto calls = awaitAutomation ([] (const auto& c) { return ! c.empty(); });

        bool onlyThreshold = ! calls.empty(), below = true, onGrid = true, downwards = true;

        for (std::size_t i = 0; i < calls.size(); ++i)
        {
            const float v = calls[i].value;
            onlyThreshold = onlyThreshold && calls[i].index == thresholdIndex;
            below = below && v < 1.0f && v >= 0.0f;
            onGrid = onGrid && v == static_cast<float> (static_cast<double> (std::lround (static_cast<double> (v) * 1000.0)) / 1000.0);
            downwards = downwards && (i == 0 || v <= calls[i - 1].value);
        }

        check (onlyThreshold, "dragging the Threshold dial down reports Threshold only (" + describe (calls) + ")");
        check (! calls.empty() && below && onGrid,
               "every reported Threshold value is below 1.0 and on the 0.001 grid");
        check (! calls.empty() && downwards, "the reported Threshold values never rise during a downward drag");

        const float now = host_->getParameter (thresholdIndex);
        check (! calls.empty() && calls.back().value == now && now < 1.0f,
               "the last report equals the processor's Threshold (" + std::to_string (now) + ")");

        const auto dragged = screenshotWhen ("04-threshold-dragged", [&] (const Shot& s) {
            return differingPixels (s, last_, thresholdDial) > 0 && differingPixels (s, last_, thresholdText) > 0;
        });
        check (dragged.valid() && differingPixels (dragged, last_, thresholdDial) > 0,
               "the Threshold dial shows another frame after the drag ("
                   + std::to_string (dragged.valid() ? differingPixels (dragged, last_, thresholdDial) : -1) + " pixels differ)");

        if (! dragged.valid())
            return;

        checkControlPictures (dragged);

        check (differingPixels (dragged, last_, thresholdText) > 0, "the Threshold value text changes with the drag");
        check (differingPixels (dragged, first_, ratioDial) == 0 && differingPixels (dragged, first_, releaseDial) == 0
                   && differingPixels (dragged, first_, attackDial) == 0,
               "the Ratio, Attack and Release dials still show their opening pictures");
        check (host_->getParameter (ratioIndex) == 0.2f, "Ratio keeps its factory value 0.2");
        last_ = dragged;
    }

    void resetAttack()
    {
        if (! last_.valid())
            return;

        // Host automation first, so the reset to the default is a visible change.
        host_->clearRecords();
        host_->setParameter (attackIndex, 0.5f);
        service (std::chrono::milliseconds (300));

        const auto automated = screenshotWhen ("05-attack-automated", [&] (const Shot& s) {
            return differingPixels (s, last_, attackDial) > 0 && differingPixels (s, last_, attackText) > 0;
        });
        check (automated.valid() && differingPixels (automated, last_, attackDial) > 0,
               "the Attack dial follows the host's value 0.5");
        check (host_->automateCalls().empty(),
               "the host's own change is not reported back (" + describe (host_->automateCalls()) + ")");

        if (! automated.valid())
            return;

        checkControlPictures (automated);

        host_->clearRecords();
        xdotool ("mousemove " + std::to_string (centreX (attackDial)) + " " + std::to_string (centreY (attackDial))
                 + " sleep 0.2 click --repeat 2 --delay 80 1 sleep 0.2 mousemove " + std::to_string (parkX) + " " + std::to_string (parkY));
        const auto calls = awaitAutomation ([] (const auto& c) { return ! c.empty(); });

        check (allAre (calls, attackIndex, attackDefault),
               "double-clicking the Attack dial reports Attack 0.18 (" + describe (calls) + ")");
        check (host_->getParameter (attackIndex) == attackDefault, "the processor holds Attack 0.18");

        const auto reset = screenshotWhen ("06-attack-reset", [&] (const Shot& s) {
            return differingPixels (s, first_, attackDial) == 0 && differingPixels (s, first_, attackText) == 0;
        });
        check (reset.valid() && differingPixels (reset, automated, attackDial) > 0
                   && differingPixels (reset, first_, attackDial) == 0,
               "the Attack dial leaves the 0.5 picture and shows its opening (factory) picture again");
        check (reset.valid() && differingPixels (automated, first_, attackText) > 0
                   && differingPixels (reset, first_, attackText) == 0,
               "the Attack value text changes with the host's 0.5 and is back to its opening text after the reset");
        checkControlPictures (reset);
    }

    //==============================================================================
    // The controls' pictures in a screenshot: each control's rectangle must show
    // the frame of its own strip over the background, composed from the PNG
    // files themselves (EditorArt), with the frame worked out from the value the
    // control shows (EditorPictures.h).

    static const EditorArt& art()
    {
        static const EditorArt decoded (OMBRELANE_ART_FOLDER);
        return decoded;
    }

    /** Whether the art could be read; a failure where it could not. */
    static bool artIsRead()
    {
        if (! art().loaded())
            check (false, "the editor's art is read from " + std::string (OMBRELANE_ART_FOLDER) + " (" + art().error + ")");

        return art().loaded();
    }

    /** Pixels of an area of the shot that differ from the background with the
        layers over it; the value texts drawn over the Threshold dial are left out. */
    static int differingFromArt (const Shot& shot, const editorpictures::Area& area, const std::vector<ArtLayer>& layers)
    {
        const auto expected = art().compose (area, layers);
        int count = 0;

        for (int y = 0; y < area.height; ++y)
        {
            for (int x = 0; x < area.width; ++x)
            {
                if (editorpictures::underValueText (area.x + x, area.y + y))
                    continue;

                const auto* e = expected.data() + 3 * (static_cast<std::size_t> (y) * static_cast<std::size_t> (area.width) + static_cast<std::size_t> (x));
                count += shot.pixel (area.x + x, area.y + y) != packedRgb (e) ? 1 : 0;
            }
        }

        return count;
    }

    /** The frames of a glow strip that an area of the shot shows exactly. */
    static std::vector<int> glowFramesShown (const Shot& shot, const editorpictures::Area& area, const ArtPicture& strip)
    {
        std::vector<int> frames;

        for (int frame = 0; frame < editorpictures::glowStrip.frames; ++frame)
            if (differingFromArt (shot, area, { { &strip, editorpictures::glowStrip.frameHeight, frame } }) == 0)
                frames.push_back (frame);

        return frames;
    }

    static std::string listed (const std::vector<int>& frames)
    {
        std::string text;

        for (int frame : frames)
            text += (text.empty() ? "" : ", ") + std::to_string (frame);

        return text;
    }

    /** A control whose value the test knows, and what it must show. */
    struct KnownPicture
    {
        std::string control;
        editorpictures::Area area;
        std::vector<ArtLayer> layers;
        std::string frames;
    };

    /** The dials and the switch as the processor's parameter values select
        them, and the meters at rest: no audio has run, so the input levels are
        0 and meanGain is 0, which stands the gain-reduction meters at frame 90. */
    std::vector<KnownPicture> knownPictures()
    {
        namespace pictures = editorpictures;
        const auto& a = art();
        std::vector<KnownPicture> known;
        const char* dialNames[] = { "Ratio", "Threshold", "MakeUpGain", "Attack", "Release" };

        for (int i = ratioIndex; i <= releaseIndex; ++i)
        {
            const bool fader = i >= attackIndex;
            const auto& strip = fader ? pictures::faderStrip : pictures::knobStrip;
            const int frame = pictures::dialFrame (pictures::dialPosition (host_->getParameter (i)), strip.frames);
            known.push_back ({ dialNames[i], pictures::dials[i], { { fader ? &a.vertdial : &a.rotdial, strip.frameHeight, frame } },
                               std::to_string (frame) });
        }

        const int levelFrame = pictures::meterFrame (pictures::levelReading (0.0f));
        const int gainReductionFrame = pictures::meterFrame (pictures::gainReductionReading (0.0f));
        const std::vector<ArtLayer> meters { { &a.uvmain, pictures::meterStrip.frameHeight, levelFrame },
                                             { &a.uvred, pictures::meterStrip.frameHeight, gainReductionFrame } };
        const auto meterFrames = std::to_string (levelFrame) + "/" + std::to_string (gainReductionFrame);
        known.push_back ({ "left meters", pictures::leftMeters, meters, meterFrames });
        known.push_back ({ "right meters", pictures::rightMeters, meters, meterFrames });

        const bool switchOn = host_->getParameter (onOffIndex) > 0.5f;
        known.push_back ({ "switch", pictures::onOffSwitch, { { switchOn ? &a.on : &a.off, pictures::onOffSwitch.height, 0 } },
                           switchOn ? "on" : "off" });
        return known;
    }

    /** Pixels outside every control and value text that differ from the background. */
    static int backgroundDiffers (const Shot& shot)
    {
        namespace pictures = editorpictures;
        const pictures::Area controls[] = { pictures::dials[0], pictures::dials[1], pictures::dials[2], pictures::dials[3],
                                            pictures::dials[4], pictures::leftMeters, pictures::rightMeters,
                                            pictures::onOffSwitch, pictures::leftGlow, pictures::rightGlow };
        int count = 0;

        for (int y = 0; y < pictures::windowHeight; ++y)
        {
            for (int x = 0; x < pictures::windowWidth; ++x)
            {
                if (pictures::underValueText (x, y)
                    || std::any_of (std::begin (controls), std::end (controls), [&] (const pictures::Area& c) { return c.contains (x, y); }))
                    continue;

                count += shot.pixel (x, y) != art().back.rgb (x, y) ? 1 : 0;
            }
        }

        return count;
    }

    /** Every control of a screenshot against the picture it should show: those
        whose values the test knows (knownPictures) exactly; each glow, whose
        phase runs on the editor's timer, at whatever frame of its own strip it
        shows, which must be no frame of the other glow's strip. Elsewhere the
        background shows. */
    void checkControlPictures (const Shot& shot)
    {
        if (! shot.valid())
            return;

        const auto& a = art();

        if (! a.loaded())
        {
            check (false, shot.name + ": the editor's art is read from " + std::string (OMBRELANE_ART_FOLDER) + " (" + a.error + ")");
            return;
        }

        std::string shown, wrong;
        const auto report = [] (std::string& text, const std::string& item) { text += (text.empty() ? "" : "; ") + item; };

        for (const auto& known : knownPictures())
        {
            const int differing = differingFromArt (shot, known.area, known.layers);
            report (shown, known.control + " " + known.frames);

            if (differing != 0)
                report (wrong, known.control + " " + known.frames + ": " + std::to_string (differing) + " pixels differ");
        }

        const struct { const char* name; editorpictures::Area area; const ArtPicture* own; const ArtPicture* other; } glows[] = {
            { "left glow", editorpictures::leftGlow, &a.glowleft, &a.glowright },
            { "right glow", editorpictures::rightGlow, &a.glowright, &a.glowleft },
        };

        for (const auto& glow : glows)
        {
            const auto own = glowFramesShown (shot, glow.area, *glow.own);
            const auto other = glowFramesShown (shot, glow.area, *glow.other);
            report (shown, std::string (glow.name) + " " + (own.empty() ? "?" : listed (own)));

            if (own.empty())
                report (wrong, std::string (glow.name) + " shows no frame of its own strip");

            if (! other.empty())
                report (wrong, std::string (glow.name) + " shows frame " + listed (other) + " of the other glow's strip");
        }

        if (const int differing = backgroundDiffers (shot); differing != 0)
            report (wrong, "the background differs in " + std::to_string (differing) + " pixels");

        check (wrong.empty(), shot.name + ": every control shows the frame of its own strip over the background ("
                                  + (wrong.empty() ? "frames: " + shown : wrong) + ")");
    }

    //==============================================================================
    /** The editor's area of the screen, read straight from the X server. */
    Shot grabEditor (const std::string& name) const
    {
        Shot shot;
        shot.name = name;
        XImage* image = XGetImage (display_, DefaultRootWindow (display_), 0, 0, editorWidth, editorHeight, AllPlanes, ZPixmap);

        if (image == nullptr)
            return shot;

        shot.width = editorWidth;
        shot.height = editorHeight;
        shot.rgb.reserve (3u * static_cast<std::size_t> (editorWidth) * static_cast<std::size_t> (editorHeight));

        for (int y = 0; y < editorHeight; ++y)
        {
            for (int x = 0; x < editorWidth; ++x)
            {
                const auto p = XGetPixel (image, x, y);
                shot.rgb.push_back (static_cast<unsigned char> ((p >> 16) & 0xff));
                shot.rgb.push_back (static_cast<unsigned char> ((p >> 8) & 0xff));
                shot.rgb.push_back (static_cast<unsigned char> (p & 0xff));
            }
        }

        XDestroyImage (image);
        return shot;
    }

    /** Waits (at most 15 s) until the editor covers the host window and keeps
        that picture as the one to compare with. */
    bool awaitOpeningPicture()
    {
        for (const auto deadline = Clock::now() + std::chrono::seconds (15);;)
        {
            service (std::chrono::milliseconds (100));
            first_ = grabEditor ("opened");

            if ((first_.valid() && pixelsOfColour (first_, editorArea, hostBackground) == 0) || Clock::now() > deadline)
                break;
        }

        const bool covered = first_.valid() && pixelsOfColour (first_, editorArea, hostBackground) == 0;
        check (covered, "the editor covers the whole host window after opening");
        return covered;
    }

    /** After `what`, the host keeps calling effEditIdle; each call must return,
        the editor's window must keep its size and the editor must keep painting. */
    void checkEditorStillWorks (const std::string& what)
    {
        idleContext_ = "after " + what;
        service (std::chrono::milliseconds (500));
        check (true, "every effEditIdle returns for 0.5 s after " + what);

        const auto children = childWindows();
        check (editorWindowCovers (children),
               "the editor's window still covers the host window at 720 x 582 after " + what + " (" + describeWindows (children) + ")");

        auto shot = grabEditor ("after");
        const int uncovered = shot.valid() ? pixelsOfColour (shot, editorArea, hostBackground) : -1;
        const int changed = shot.valid() ? differingPixels (shot, first_, backgroundStrip) : -1;
        check (uncovered == 0 && changed == 0,
               "the editor's picture is still whole after " + what + " (" + std::to_string (uncovered)
                   + " pixels of the host's background show, " + std::to_string (changed)
                   + " pixels of the background strip differ from the opening picture)");

        // The glow strips animate on the editor's timers: a changing glow shows
        // that the editor still paints.
        bool glowMoves = false;

        for (const auto deadline = Clock::now() + std::chrono::seconds (3); ! glowMoves && Clock::now() < deadline;)
        {
            service (std::chrono::milliseconds (50));
            const auto next = grabEditor ("after");
            glowMoves = next.valid() && shot.valid() && differingPixels (next, shot, glowLeft) > 0;
        }

        check (glowMoves, "the editor keeps painting after " + what + " (the glow strip animates)");
        idleContext_ = "with the editor open";
    }

    //==============================================================================
    void loadStateWithNanValues()
    {
        // The saved state: magic, byte count (both little-endian), the XML text,
        // a 0 byte and a spare byte. Program 0 is the current one, so its
        // values become the live values.
        auto chunk = host_->getChunk();
        check (chunk.size() > 8, "effGetChunk gives the state (" + std::to_string (chunk.size()) + " bytes)");

        if (chunk.size() <= 8)
            return;

        std::uint32_t length = 0;

        for (int i = 3; i >= 0; --i)
            length = (length << 8) | chunk[4 + static_cast<std::size_t> (i)];

        std::string text (chunk.begin() + 8, chunk.begin() + 8 + std::min<std::ptrdiff_t> (length, static_cast<std::ptrdiff_t> (chunk.size()) - 8));
        int replaced = 0;

        for (int j = 0; j < 10; ++j)
        {
            const auto attribute = " pg_floats0" + std::to_string (j) + "=\"";
            const auto start = text.find (attribute);

            if (start == std::string::npos)
                continue;

            const auto valueStart = start + attribute.size();
            const auto valueEnd = text.find ('"', valueStart);

            if (valueEnd == std::string::npos)
                continue;

            text.replace (valueStart, valueEnd - valueStart, "nan");
            ++replaced;
        }

        check (replaced == 10, "the state's text holds the ten values of program 0, now \"nan\" (" + std::to_string (replaced) + " replaced)");

        std::vector<std::uint8_t> nanState (chunk.begin(), chunk.begin() + 4);
        const auto newLength = static_cast<std::uint32_t> (text.size());

        for (int i = 0; i < 4; ++i)
            nanState.push_back (static_cast<std::uint8_t> ((newLength >> (8 * i)) & 0xff));

        nanState.insert (nanState.end(), text.begin(), text.end());
        nanState.push_back (0);
        nanState.push_back (0);

        {
            const ArmedWatchdog armed (watchdog_.get(), "effSetChunk with \"nan\" live values");
            host_->setChunk (nanState);
        }

        std::printf ("      the processor's live Ratio value is now %s\n", numberText (host_->getParameter (ratioIndex)).c_str());
        checkEditorStillWorks ("effSetChunk with \"nan\" live values");
    }

    void setParameterFromHost (int index, float value)
    {
        const auto what = "the host sets parameter " + std::to_string (index) + " to " + numberText (value);

        // A dial shows 0.5 first, so that a move to either end shows.
        if (index <= releaseIndex)
        {
            host_->setParameter (index, 0.5f);
            service (std::chrono::milliseconds (300));
        }

        {
            const ArmedWatchdog armed (watchdog_.get(), "setParameter: " + what);
            host_->setParameter (index, value);
        }

        checkEditorStillWorks (what);

        if (index <= releaseIndex)
            checkDialShowsValue (index, value, what);
    }

    /** A dial shows 1 (its last frame) for +inf and 0 (its first) for -inf, as the
        slider's range clamps them, and keeps showing 0.5 (its frame 50) for NaN. */
    void checkDialShowsValue (int index, float value, const std::string& what)
    {
        if (! artIsRead())
            return;

        const bool fader = index >= attackIndex;
        const auto& shape = fader ? editorpictures::faderStrip : editorpictures::knobStrip;
        const auto& strip = fader ? art().vertdial : art().rotdial;
        const int frame = std::isnan (value) ? 50 : (value > 0.0f ? shape.frames - 1 : 0);

        int differing = -1, compared = 0;

        for (const auto deadline = Clock::now() + std::chrono::seconds (5);;)
        {
            const auto shot = grabEditor ("dial");
            const auto differences = differencesFromFrame (shot, editorpictures::dials[index], strip, frame * shape.frameHeight);
            differing = differences.first;
            compared = differences.second;

            if (differing == 0 || Clock::now() > deadline)
                break;

            service (std::chrono::milliseconds (100));
        }

        check (differing == 0 && compared > 0,
               "the dial of parameter " + std::to_string (index) + " shows frame " + std::to_string (frame) + " of its strip after "
                   + what + " (" + std::to_string (differing) + " of " + std::to_string (compared) + " pixels differ)");
    }

    /** Compares a dial on screen with one frame of its strip: where the frame is
        opaque the screen shows it, where it is clear the background shows.
        Half-transparent pixels, and the value texts that overlap some dials,
        are left out. Returns the differing and the compared pixels. */
    static std::pair<int, int> differencesFromFrame (const Shot& shot, Box dial, const ArtPicture& strip, int frameTop)
    {
        if (! shot.valid())
            return { -1, 0 };

        int differing = 0, compared = 0;

        for (int y = 0; y < dial.height; ++y)
        {
            for (int x = 0; x < dial.width; ++x)
            {
                const int sx = dial.x + x, sy = dial.y + y;
                const int alpha = strip.alpha (x, frameTop + y);

                if ((alpha != 0 && alpha != 255) || editorpictures::underValueText (sx, sy))
                    continue;

                const auto expected = alpha == 255 ? strip.rgb (x, frameTop + y) : art().back.rgb (sx, sy);
                differing += shot.pixel (sx, sy) != expected ? 1 : 0;
                ++compared;
            }
        }

        return { differing, compared };
    }

    /** Content scales that no screen uses, alone and followed by a real one. */
    static std::vector<std::pair<std::string, std::vector<float>>> contentScaleSequences()
    {
        std::vector<float> cycles;

        for (int cycle = 0; cycle < 10; ++cycle)
            cycles.insert (cycles.end(), { 1.25f, 1.75f, 1.0f });

        return { { "nan", { std::numeric_limits<float>::quiet_NaN() } },
                 { "0", { 0.0f } },
                 { "minus-1", { -1.0f } },
                 { "1e9", { 1.0e9f } },
                 { "1e30", { 1.0e30f } },
                 { "1e7-then-1", { 1.0e7f, 1.0f } },
                 { "1e-30-then-1", { 1.0e-30f, 1.0f } },
                 { "ten-cycles-then-1", cycles } };
    }

    void sendContentScales (const std::vector<float>& scales)
    {
        std::string what = scales.size() == 1 ? "a content scale of " : "content scales ";

        for (std::size_t i = 0; i < scales.size(); ++i)
        {
            // JUCE's wrapper takes a content scale from effVendorSpecific with
            // index 'PreS', value 'AeCs' and the scale in opt.
            const auto scale = numberText (scales[i]);

            if (i < 3 || i + 1 == scales.size())
                what += (i == 0 ? "" : (i < 3 ? ", " : " ... ")) + scale;

            {
                const ArmedWatchdog armed (watchdog_.get(), "effVendorSpecific with a content scale of " + scale);
                host_->dispatch (vst::effVendorSpecific, fourCharCode ("PreS"), fourCharCode ("AeCs"), nullptr, scales[i]);
            }

            idleContext_ = "after a content scale of " + scale;
            service (std::chrono::milliseconds (200));
        }

        if (scales.size() > 4)
            what += " (" + std::to_string (scales.size()) + " scales)";

        checkEditorStillWorks (what);
        checkEditorAtItsOwnSize (what);
    }

    /** At scale 1 the editor measures 720 x 582 and shows the background picture
        along the window's edges, where no control lies (a window grown by a
        rounding shows a black strip there, or cuts the picture off). */
    void checkEditorAtItsOwnSize (const std::string& what)
    {
        vst::ERect* rect = nullptr;
        host_->dispatch (vst::effEditGetRect, 0, 0, &rect);
        const bool rectOk = rect != nullptr && rect->left == 0 && rect->top == 0
                         && rect->right == editorWidth && rect->bottom == editorHeight;
        check (rectOk, "effEditGetRect gives 0, 0, 720 x 582 after " + what
                           + (rect != nullptr ? " (got " + std::to_string (rect->right - rect->left) + " x "
                                                    + std::to_string (rect->bottom - rect->top) + ")"
                                              : std::string (" (got none)")));

        const bool artRead = artIsRead();
        const Box edges[] = { { 0, 0, editorWidth, 5 }, { 0, editorHeight - 5, editorWidth, 5 },
                              { 0, 0, 5, editorHeight }, { editorWidth - 5, 0, 5, editorHeight } };
        const auto shot = grabEditor ("scaled");
        int differing = shot.valid() && artRead ? 0 : -1;

        for (const auto& box : edges)
            for (int y = box.y; differing >= 0 && y < box.y + box.height; ++y)
                for (int x = box.x; x < box.x + box.width; ++x)
                    differing += shot.pixel (x, y) != art().back.rgb (x, y) ? 1 : 0;

        check (differing == 0, "the window's 5-pixel edges show the background picture after " + what + " ("
                                   + std::to_string (differing) + " pixels differ)");
    }

    /** Hosts closing a project call effClose with the editor still open. */
    void closeWithEditorOpen (int times)
    {
        for (int time = 1; time <= times; ++time)
        {
            if (time > 1)
            {
                reportPasses = false;
                const bool ready = loadPlugin() && openEditor() && awaitOpeningPicture();
                reportPasses = true;

                if (! ready)
                    return;
            }

            closeOnceWithEditorOpen ("(plug-in " + std::to_string (time) + " of " + std::to_string (times) + ")");
        }
    }

    void closeOnceWithEditorOpen (const std::string& which)
    {
        // Let the editor's timers run, then pause as a host closing a project
        // does, so timer callbacks and repaints are pending at the close.
        service (std::chrono::seconds (1));
        std::this_thread::sleep_for (std::chrono::milliseconds (50));

        {
            const ArmedWatchdog armed (watchdog_.get(), "effClose with the editor open " + which);
            editorOpen_ = false;
            host_->close();
        }

        check (true, "effClose with the editor open returns " + which);

        // Whatever the plug-in left running gets time to show itself.
        std::this_thread::sleep_for (std::chrono::milliseconds (500));

        std::vector<ChildWindow> children;

        for (const auto deadline = Clock::now() + std::chrono::seconds (10); Clock::now() < deadline;)
        {
            children = childWindows();

            if (children.empty())
                break;

            std::this_thread::sleep_for (std::chrono::milliseconds (20));
        }

        check (children.empty(), "effClose removes the editor's window from the host window " + which + " (" + describeWindows (children) + ")");

        {
            const ArmedWatchdog armed (watchdog_.get(), "unloading the plug-in library after effClose " + which);
            host_.reset();
        }

        check (true, "the plug-in library unloads after effClose with the editor open " + which);
    }

    //==============================================================================
    std::string pluginPath_, shotFolder_;
    Display* display_ = nullptr;
    ::Window window_ = 0;
    int screenWidth_ = 0, screenHeight_ = 0;
    std::unique_ptr<VstHost> host_;
    bool editorOpen_ = false;
    Shot first_, last_;
    std::unique_ptr<Watchdog> watchdog_;
    std::string idleContext_ = "with the editor open";
};

} // namespace

namespace
{
/** Runs this program again for one case; returns how the child ended, or
    nothing when it ended with success. */
std::string runCaseInChild (const std::string& name, const std::string& pluginPath, const std::string& shotFolder)
{
    std::fflush (stdout);
    const pid_t pid = fork();

    if (pid == 0)
    {
        execl ("/proc/self/exe", "ombrelane_editor_window", "--case", name.c_str(), pluginPath.c_str(), shotFolder.c_str(),
               static_cast<char*> (nullptr));
        _exit (127);
    }

    if (pid < 0)
        return "could not be started";

    // The child's own watchdog ends a hanging call after 20 s; this limit is
    // only for a child that hangs where no watchdog is armed.
    constexpr auto limit = std::chrono::seconds (120);
    const auto deadline = Clock::now() + limit;
    int status = 0;

    while (waitpid (pid, &status, WNOHANG) == 0)
    {
        if (Clock::now() > deadline)
        {
            kill (pid, SIGKILL);
            waitpid (pid, &status, 0);
            return "did not end within " + std::to_string (limit.count()) + " s and was killed";
        }

        std::this_thread::sleep_for (std::chrono::milliseconds (20));
    }

    if (WIFEXITED (status))
        return WEXITSTATUS (status) == 0 ? std::string() : "exited with status " + std::to_string (WEXITSTATUS (status));

    if (WIFSIGNALED (status))
        return "was killed by signal " + std::to_string (WTERMSIG (status)) + " (" + strsignal (WTERMSIG (status)) + ")";

    return "ended with status " + std::to_string (status);
}
} // namespace

int main (int argc, char** argv)
{
    // JUCE talks to the X server from its own threads too.
    XInitThreads();

    if (argc > 2 && std::strcmp (argv[1], "--case") == 0)
    {
        const std::string pluginPath = argc > 3 ? argv[3] : OMBRELANE_VST_PATH;
        const std::string shotFolder = argc > 4 ? argv[4] : ".";

        {
            EditorWindowTest test (pluginPath, shotFolder);
            test.runCase (argv[2]);
        }

        return failed == 0 && passed > 0 ? 0 : 1;
    }

    const std::string pluginPath = argc > 1 ? argv[1] : OMBRELANE_VST_PATH;
    const std::string shotFolder = argc > 2 ? argv[2] : ".";

    {
        EditorWindowTest test (pluginPath, shotFolder);

        if (! test.run())
            std::printf ("      stopped early: the editor could not be opened\n");
    }

    for (const auto& c : EditorWindowTest::hostileCases())
    {
        std::printf ("---- %s\n", c.name.c_str());
        const auto ending = runCaseInChild (c.name, pluginPath, shotFolder);
        check (ending.empty(), "the host survives case " + c.name + (ending.empty() ? "" : ": the child " + ending));
    }

    std::printf ("editor-window: %d passed, %d failed\n", passed, failed);
    return failed == 0 && passed > 0 ? 0 : 1;
}
