// zel: the diskette image of the installed package, made and restored.
#include "zel.h"
#include "archlist.h"
#include "colours.h"
#include "files.h"
#include "formfields.h"
#include "imagemembers.h"
#include "linkwork.h"
#include "menus.h"
#include "panels.h"
#include "runner.h"
#include "sysfile.h"
#include "terminal.h"
#include "textfmt.h"
#include "viewers.h"
#include "tmpfolder.h"
#include "tmpguard.h"

#include <cerrno>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

const char *const CPIO = "/tmp/vorn.cpio";
const char *const LIST = "/tmp/vorn.cpio.list";
const char *const FINDLIST = "/tmp/vorn.find.list";
const char *const RESTORER = "/tmp/sysrestore";
const char *const ARCHIVE = "/tmp/archive";

// imagescreen tells the two actions apart by the text "Make", so the name must match there.
const MENTRY ImageTable[] = {
    {"Make", "- Make an Image"},
    {"Restore", "- Restore an Image"},
    {nullptr, nullptr},
};

const char *const ExplicitHead[] = {"/etc/perms/zel", "/etc/perms/trva", "/etc/perms/pcyy", "/etc/perms/mcyy"};

// Paths are listed for all families; WriteExisting drops those absent on this machine. The running
// kernel, /unix, is among them, which is why InstallImage saves the old one before restoring.
const char *const ExplicitRest[] = {
    "/usr/lib/uucp/Devices",
    "/etc/conf/node.d/trva", "/etc/conf/node.d/pcyt", "/etc/conf/node.d/mcyy", "/etc/conf/node.d/pcyy",
    "/etc/conf/node.d/lvis", "/etc/conf/node.d/lvism0",
    "/etc/conf/init.d/trva", "/etc/conf/init.d/pcyy", "/etc/conf/init.d/mcyy",
    "/etc/conf/cf.d/sdevice", "/etc/conf/cf.d/mdevice",
    "/etc/conf/sdevice.d/lvis", "/etc/conf/sdevice.d/wsk1", "/etc/conf/sdevice.d/trv1",
    "/etc/conf/sdevice.d/trva", "/etc/conf/sdevice.d/trvb", "/etc/conf/sdevice.d/trvc",
    "/etc/conf/sdevice.d/trvd", "/etc/conf/sdevice.d/trve", "/etc/conf/sdevice.d/trvf",
    "/etc/conf/sdevice.d/trvg", "/etc/conf/sdevice.d/trvh", "/etc/conf/sdevice.d/pcy1",
    "/etc/conf/sdevice.d/pcyy", "/etc/conf/sdevice.d/mcy1", "/etc/conf/sdevice.d/mcyy",
    "/etc/rc.d/5/pcytdl", "/etc/rc.d/5/vorndl",
    "/etc/trvainstalled", "/etc/pcyyinstalled", "/etc/vinfo",
    "/etc/vorndl", "/etc/trvadl", "/etc/pcytdl",
    "/dev/trvadl", "/dev/pcyydl", "/dev/pcytdl", "/dev/mcyydl",
    "/usr/bin/zel", "/usr/bin/hux", "/usr/bin/lsn", "/usr/bin/lvistra", "/usr/bin/cadel",
    "/usr/spool/lp/model/dumb.uvorn", "/usr/spool/lp/model/dumb.xvorn", "/usr/spool/lp/model/standard.uvorn",
    "/usr/spool/lp/model/dumb.vn", "/usr/spool/lp/model/standard.vn",
    "/usr/include/sys/vorn.h",
    "/usr/lib/custom/pcyy.rmv", "/usr/lib/custom/mcyy.rmv", "/usr/lib/custom/trva.rmv",
    "/usr/lib/custom/pcyt.rmv", "/usr/lib/custom/zel.rmv",
    "/unix",
};

// These are taken as whole trees: CreateImage runs find on each one that exists, so new files
// below them need no entry here.
const char *const FindDirs[] = {
    "/usr/spool/lp/admins/lp/interfaces", "/usr/spool/lp/admins/lp/printers",
    "/etc/conf/pack.d/mcyy", "/etc/conf/pack.d/mcy1", "/etc/conf/pack.d/pcyy", "/etc/conf/pack.d/pcy1",
    "/etc/conf/pack.d/wsk1", "/etc/conf/pack.d/pcyt", "/etc/conf/pack.d/pkt1", "/etc/conf/pack.d/trv1",
    "/etc/conf/pack.d/trva", "/etc/conf/pack.d/trvb", "/etc/conf/pack.d/trvc", "/etc/conf/pack.d/trvd",
    "/etc/conf/pack.d/trve", "/etc/conf/pack.d/trvf", "/etc/conf/pack.d/trvg", "/etc/conf/pack.d/trvh",
    "/etc/conf/pack.d/lvis",
};

// Each command stops after the append sign, and CreateImage adds the name of FINDLIST. It must
// stay an append, or a command would wipe out what the ones before it found. The pattern
// 'tty[a-zA-Z][0-9][0-9]' matches ttya01, for example.
const char *const DeviceFinds[] = {
    "find /dev -name 'tty[3-6][a-zA-Z]' -print >> ",
    "find /dev -name 'tty[3-6][a-zA-Z][a-fA-F]' -print >> ",
    "find /dev -name 'tty[a-zA-Z][0-9][0-9]' -print >> ",
    "find /dev -name 'prt[3-6][a-zA-Z]' -print >> ",
    "find /dev -name 'prt[3-6][a-zA-Z][a-fA-F]' -print >> ",
    "find /dev -name 'pr[a-zA-Z][0-9][0-9]' -print >> ",
    "find /dev -name 'lty[0-9][0-9][0-9]' -print >> ",
};

bool WriteExisting(std::FILE *f, const char *const *paths, size_t n)
{
    // A missing path is skipped and is no error; false means that writing failed. Output is
    // buffered, so a full disk may show up only when CreateImage flushes the list.
    for (size_t i = 0; i < n; i++)
        if (Exists(paths[i]) && std::fprintf(f, "%s\n", paths[i]) < 0)
            return false;
    return true;
}

// A line of the find list that names what the finds were sent to look for:
// a plain path in /etc/vorn or in one of FindDirs, or a port's node in /dev
// itself. A name made in a folder under /dev that others can write
// (/dev/shm) is none: its line, or the lines a newline in it makes
// ("/etc/shadow"), would take other files into the image.
bool SearchedPath(const std::string &line)
{
    if (!PlainPath(line))
        return false;
    if (line.compare(0, 5, "/dev/") == 0)
        return line.find('/', 5) == std::string::npos && PortNode(line);
    auto under = [&line](const std::string &dir) {
        return line == dir || (line.size() > dir.size() && line.compare(0, dir.size(), dir) == 0 && line[dir.size()] == '/');
    };
    if (under("/etc/vorn"))
        return true;
    for (const char *dir : FindDirs)
        if (under(dir))
            return true;
    return false;
}

// The find list with only the lines SearchedPath takes.
Outcome KeepSearchedPaths()
{
    std::string text;
    if (Outcome r = ReadFile(FINDLIST, text); !r)
        return r;
    std::string kept;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(at, end - at);
        if (SearchedPath(line))
            kept += line + "\n";
        at = end + 1;
    }
    return WriteTmpFile(FINDLIST, kept) ? Outcome() : Outcome::Errno(std::string("write ") + FINDLIST, errno);
}

// A work file in /tmp written anew; the step and the reason when it fails.
Outcome WriteWorkFile(const std::string &path, const std::string &text)
{
    return WriteTmpFile(path, text) ? Outcome() : Outcome::Errno("write " + path, errno);
}

// Runs the script text as the file `script` (in the folder `cwd`, "" the
// current one) on the plain terminal, then repaints the whole screen over
// what the script printed.
Outcome ArchiveStep(const std::string &script, const std::string &text, const std::string &cwd, WINDOW *imgWin)
{
    clear();
    refresh();
    savetty();
    reset_shell_mode();
    Outcome r = WriteWorkFile(script, text);
    if (r)
        r = RunCmd({"sh", script}, {cwd, CmdOut::Terminal});
    resetty();
    clearok(curscr, TRUE);
    RedrawAll({SysWin, imgWin});
    return r;
}

// The restorer as a program the administrator can run from the diskette.
Outcome CopyRestorer()
{
    // Each step runs only if the one before succeeded, so the result names the first that failed.
    std::string text;
    Outcome r = ReadFile("/etc/vorn/sysrestore", text);
    if (r)
        r = WriteWorkFile(RESTORER, text);
    if (r && chmod(RESTORER, 0755) != 0)
        r = Outcome::Errno(std::string("chmod ") + RESTORER, errno);
    return r;
}

// Removes every one of the work files: "", or a line for a message that
// names the first one left behind.
std::string RemoveWorkFiles(std::initializer_list<std::string> paths)
{
    // Starts out as success and takes the first failure; later ones do not replace it, but the
    // remaining files are still removed. The text begins with a line break so that it can be
    // appended to a message, and callers showing it alone drop that character.
    Outcome first;
    for (const std::string &p : paths)
        if (Outcome r = RemoveFile(p); !r && first)
            first = r;
    return first ? "" : "\n" + first.Message();
}

// What the drive's diskette holds, in kilobytes.
long long DiskettePlace(const std::string &drive)
{
    return drive.find("135ds18") != std::string::npos ? 1440 : 1200;
}

// A line that says the image cannot fit on the drive's diskette; "" when its
// members would fit.
std::string TooLarge(const std::string &drive, const std::string &cpioZ)
{
    struct stat image, restorer;
    if (stat(cpioZ.c_str(), &image) != 0 || stat(RESTORER, &restorer) != 0)
        return "";
    const long long kb = (static_cast<long long>(image.st_size) + restorer.st_size + 1023) / 1024;
    const long long place = DiskettePlace(drive);
    if (kb <= place)
        return "";
    return "\nThe image (" + std::to_string(kb) + " KB) does not fit on a diskette of " + std::to_string(place) +
           " KB.";
}

bool KnownDrive(const std::string &drive)
{
    // The drive name is pasted unquoted into shell command lines, so CreateImage and InstallImage
    // accept nothing but the six listed names, even though the form field is already limited to
    // them.
    for (int i = 0; i < 6; i++)
        if (drive == DriveList[i])
            return true;
    return false;
}

// Filled in through the address given to RunSubMenu, and repainted when the form closes.
WINDOW *ImgWin = nullptr;

enum class ImageAction { Make, Restore };

// The image forms: the label on FIELD_ROW ending where the drive field
// begins, two columns before it.
constexpr int FIELD_ROW = 1, LABEL_END = 20, DRIVE_COL = 22, DRIVE_WIDTH = 16;
// The window of the image's progress, made and restored.
constexpr int WORK_ROWS = 14, WORK_COLS = 66, WORK_Y = 9, WORK_X = 8;

// The Make Image or the Restore Image form.
void ImageForm(ImageAction action)
{
    const bool make = action == ImageAction::Make;
    SetBottomRow();
    FIELD *fields[3];
    const std::string label = make ? "Destination drive:" : "From the media:";
    const int width = static_cast<int>(label.size());
    fields[0] = new_field(1, width, FIELD_ROW, LABEL_END - width, 0, 0);
    fields[1] = new_field(1, DRIVE_WIDTH, FIELD_ROW, DRIVE_COL, 0, 0);
    fields[2] = nullptr;
    set_field_buffer(fields[0], 0, label.c_str());
    field_opts_off(fields[0], O_ACTIVE);
    set_field_back(fields[0], ItemAttr());
    set_field_type(fields[1], TYPE_ENUM, const_cast<char **>(DriveList), 0, 0);
    set_field_buffer(fields[1], 0, DriveList[0]);
    field_opts_on(fields[1], O_VISIBLE | O_ACTIVE);
    set_field_back(fields[1], BorderAttr());
    set_field_fore(fields[1], BorderAttr());
    FORM *form = new_form(fields);
    set_field_init(form, FieldEnter);
    set_field_term(form, FieldLeave);
    int rows = 0, cols = 0;
    scale_form(form, &rows, &cols);
    {
        PanelWin fw(7, 44, 13, 20);
        if (!fw.ok()) {
            std::fputs("Image: Failed to create a new window\n", stderr);
        } else {
            WINDOW *w = fw.win;
            WINDOW *sub = ShowForm(form, w, rows, cols, make ? " Make Image " : " Restore Image ");
            RunForm(form, w,
                    {make ? "/etc/vorn/text/info/zel_makeimage" : "/etc/vorn/text/info/zel_restoreimg",
                     DriveChoices, [&] {
                         const std::string drive = Trim(FieldText(fields[1]));
                         if (make) {
                             if (CreateImage(drive))
                                 scr2win("/etc/vorn/text/info/zel_image2");
                         } else if (InstallImage(drive)) {
                             MsgBox("The image has been made successfully.");
                         }
                     },
                     nullptr});
            unpost_form(form);
            delwin(sub);
        }
    }
    free_form(form);
    free_field(fields[0]);
    free_field(fields[1]);
    SysKeyHelp();
    RedrawAll({SysWin, ImgWin});
}

} // namespace

std::string ImageFormat(const std::string &drive)
{
    // The two numbers answer the letters b and k of "tar cvfbk", in that order, after the drive
    // has answered f. For /dev/fd0135ds18 the arguments are "/dev/fd0135ds18 18 1440"; drives
    // other than the two named get "10 1200".
    return drive == "/dev/fd0135ds18" || drive == "/dev/fd1135ds18" ? "18 1440" : "10 1200";
}

std::string DriveChoices(FORM *form, const std::string &text)
{
    return ChoiceList(form, std::vector<std::string>(DriveList, DriveList + 6), text, Border::Drawn);
}

bool CreateImage(const std::string &drive)
{
    if (!KnownDrive(drive))
        return false;
    const std::string cpioZ = std::string(CPIO) + ".Z";
    int fd = CreateTmpFile(LIST);
    File list(fd >= 0 ? fdopen(fd, "w") : nullptr);
    if (!list) {
        if (fd >= 0)
            close(fd);
        MsgBox(std::string("Sorry, ") + LIST + " is not accessable!");
        std::fputs("Program halted, an error occurred!\n", stderr);
        return false;
    }
    PanelWin work(WORK_ROWS, WORK_COLS, WORK_Y, WORK_X);
    if (!work.ok())
        return false;
    WINDOW *w = work.win;
    wattrset(w, static_cast<int>(BorderAttr()));
    TitledBox(w, " Create Image ");
    wattrset(w, static_cast<int>(TextAttr()));
    // A step that fails says so, with its reason, and takes back every work
    // file: the diskette holds no image.
    auto failed = [&](const std::string &what, const Outcome &why) {
        list.reset();
        const std::string left = RemoveWorkFiles({LIST, FINDLIST, CPIO, cpioZ, RESTORER, ARCHIVE, RTNLOG});
        MsgBox(what + (why ? "" : "\n" + why.Message()) + "\nNo image has been made." + left);
        return false;
    };
    if (!Exists("/etc/vorn")) {
        MsgBox("No Vorn ZEL package installed");
        return false;
    }
    update_panels();
    doupdate();
    ProgressLine(w, 1, "Creating a list of files...");
    const std::string listFailed = "The list of files could not be written.";
    Outcome r = WriteWorkFile(FINDLIST, "");
    if (r)
        r = RunShell(std::string("find /etc/vorn -print > ") + FINDLIST);
    if (!r)
        return failed(listFailed, r);
    if (!WriteExisting(list.get(), ExplicitHead, std::size(ExplicitHead)))
        return failed(listFailed, Outcome::Errno(std::string("write ") + LIST, errno));
    for (const char *dir : FindDirs)
        if (Exists(dir) && !(r = RunShell(std::string("find ") + dir + " -print >> " + FINDLIST)))
            return failed(listFailed, r);
    if (!WriteExisting(list.get(), ExplicitRest, std::size(ExplicitRest)))
        return failed(listFailed, Outcome::Errno(std::string("write ") + LIST, errno));

    if (!(r = CopyRestorer()))
        return failed(std::string("The restorer could not be copied to ") + RESTORER + ".", r);
    ProgressLine(w, 2, "Creating a list of tty's...");
    for (const char *find : DeviceFinds)
        if (!(r = RunShell(find + std::string(FINDLIST))))
            return failed("The list of tty's could not be written.", r);
    if (!(r = KeepSearchedPaths()))
        return failed("The list of tty's could not be written.", r);
    if (!Exists("/usr/bin/compress")) {
        MsgBox("Cannot find /usr/bin/compress. Please install it and retry");
        return false;
    }
    if (std::fflush(list.get()) != 0 || std::fclose(list.release()) != 0)
        return failed(listFailed, Outcome::Errno(std::string("write ") + LIST, errno));
    ProgressLine(w, 3, "Creating archive file...");
    if (!(r = WriteWorkFile(CPIO, "")) ||
        !(r = RunShell(std::string("cat ") + LIST + " " + FINDLIST + " | cpio -oc -C1024 > " + CPIO + " 2> /dev/null")))
        return failed("The archive file could not be written.", r);
    ProgressLine(w, 4, "Compressing archive file...");
    if (!(r = RemoveFile(cpioZ)) || !(r = RunCmd({"compress", "-fq", CPIO})))
        return failed("The archive file could not be compressed.", r);
    if (!Exists(cpioZ))
        return failed("The archive file could not be compressed.", Outcome::Fail("compress", cpioZ + " is missing"));
    MsgBox("Insert formatted diskette in drive: " + drive);
    ProgressLine(w, 6, "Copying image to: " + drive);
    const std::string tar = "tar cvfbk " + drive + " " + ImageFormat(drive) + " " + CPIO + ".Z " + RESTORER +
                            " 2>&1;echo $? > " + RTNLOG;
    std::string status;
    if ((r = WriteWorkFile(RTNLOG, "")))
        r = ArchiveStep(ARCHIVE, "echo COPYING FILES TO DISK...\n" + tar + "\n", "", w);
    const bool copied = r && ReadFirstLine(RTNLOG, status, 98) && status == "0";
    const std::string tooLarge = copied ? "" : TooLarge(drive, cpioZ);
    ProgressLine(w, 7, "Removing temporary image file...");
    std::string left = RemoveWorkFiles({"/tmp/err.out", LIST, cpioZ, FINDLIST});
    sleep(2);
    // A diskette that tar could not write holds no image.
    if (!copied) {
        left += RemoveWorkFiles({RESTORER, ARCHIVE, RTNLOG});
        MsgBox("Error encounted when executing the tar command." + tooLarge + (r ? "" : "\n" + r.Message()) + left);
        return false;
    }
    if (!left.empty())
        MsgBox(left.substr(1));
    return true;
}

namespace {

bool IsRegular(const std::string &path)
{
    struct stat st;
    return lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The image's own member `file` of /tmp under any of the names tar gives it.
bool ImageName(const std::string &name, const std::string &file)
{
    for (const char *prefix : {"/tmp/", "./tmp/", "tmp/"})
        if (name == prefix + file)
            return true;
    return false;
}

// Why a member of the diskette is refused, "" when it is taken: only
// regular files, without set-user or set-group bits.
std::string NotAFile(const ArchiveMember &m)
{
    if (m.type() == '-')
        return m.setId() ? m.name + " has a set-user or set-group bit (" + m.mode + ")" : "";
    const std::string why = m.LeadsElsewhere();
    return why.empty() ? m.name + " is not a regular file" : why;
}

// The tar step failed: said with where to look, then a key read.
void TarFailed(WINDOW *w)
{
    beep();
    RedrawAll({SysWin, w});
    mvwaddstr(w, 2, 2, "Error encounted when executing the tar command.");
    mvwaddstr(w, 3, 2, "Please refer to /tmp/tarlog and /tmp/rtnlog for more detail.");
    mvwaddstr(w, 5, 2, "Press any key to go back:");
    wrefresh(w);
    ReadKey(w);
}

} // namespace

bool InstallImage(const std::string &drive)
{
    if (!KnownDrive(drive))
        return false;
    PanelWin work(WORK_ROWS, WORK_COLS, WORK_Y, WORK_X);
    if (!work.ok())
        return false;
    WINDOW *w = work.win;
    wattrset(w, static_cast<int>(Attr(A_BOLD, 6, 0))); // bold brown on black
    TitledBox(w, " Install Image ");
    update_panels();
    doupdate();
    MsgBox("Insert the diskette in drive: " + drive);
    wattrset(w, static_cast<int>(TextAttr()));
    mvwaddstr(w, 1, 2, ("Extracting the image from: " + drive).c_str());
    const std::string cpioZ = std::string(CPIO) + ".Z";
    auto refused = [](const std::string &what) {
        MsgBox(what + "\nNothing has been restored.");
        return false;
    };
    if (!WriteWorkFile(RTNLOG, "")) {
        MsgBox(std::string("Error opening the file: ") + RTNLOG);
        return false;
    }
    // The diskette (any user can write one) is read once into a folder of
    // this run's own; its members are listed and checked there (the image's
    // own files only) and extracted from that copy into the folder.
    // A folder of this restore's own: the diskette is read into it,
    // extracted and uncompressed there, and it goes with what it holds.
    const TmpFolder dir("/tmp/vornimage.XXXXXX");
    if (!dir.made)
        return refused(dir.made.Message());
    const std::string disk = dir.path + "/diskette";
    if (Outcome r = CopyDisk(drive, disk); !r)
        return refused(r.Message());
    std::vector<ArchiveMember> members;
    if (!ListTar(disk, dir.path, members)) {
        TarFailed(w);
        return false;
    }
    bool image = false;
    for (const ArchiveMember &m : members) {
        if (const std::string why = NotAFile(m); !why.empty())
            return refused("The diskette is refused: " + why + ".");
        image = image || ImageName(m.name, "vorn.cpio.Z");
    }
    if (!image) {
        MsgBox(std::string("The image file: ") + CPIO + ".Z does not exist!\n");
        return false;
    }
    for (const ArchiveMember &m : members)
        if (!ImageName(m.name, "vorn.cpio.Z") && !ImageName(m.name, "sysrestore"))
            return refused("The diskette is refused: " + m.name + " is not a file of the image.");
    const Outcome extracted =
        ArchiveStep(dir.path + "/archive", "tar xvf " + disk + " 2>&1;echo $? > " + RTNLOG + "\n\n\n", dir.path, w);
    std::string line;
    if (!extracted || (ReadFirstLine(RTNLOG, line, 98) && line != "0")) {
        TarFailed(w);
        return false;
    }
    if (!Exists("/usr/bin/compress")) {
        MsgBox("/usr/bin/compress does not exist, please install this and retry!");
        return false;
    }
    const std::string archive = dir.path + CPIO;
    if (!IsRegular(archive + ".Z")) {
        MsgBox(std::string("The image file: ") + CPIO + ".Z does not exist!\n");
        return false;
    }
    // A damaged image changes nothing: it is uncompressed and read through
    // before anything is replaced; a member that the package does not ship
    // refuses the whole image.
    if (!RunCmd({"/usr/bin/compress", "-d", archive}, {"", CmdOut::Discard}) || !IsRegular(archive))
        return refused(std::string("The image file ") + cpioZ + " cannot be uncompressed.");
    const Outcome names = RunShell("cpio -itc < " + archive + " 2>/dev/null", {"", CmdOut::Capture});
    const Outcome longNames = RunShell("cpio -itcv < " + archive + " 2>/dev/null", {"", CmdOut::Capture});
    std::vector<ArchiveMember> files;
    if (!names || !longNames || !PairListings(longNames.output, names.output, files))
        return refused(std::string("The image archive ") + CPIO + " is damaged.");
    for (const ArchiveMember &m : files)
        if (const std::string why = Unshipped(m); !why.empty())
            return refused(std::string("The image archive ") + CPIO + " is refused: " + why + ".");
    // The restored link-kit files are written while no other program changes
    // the link kit.
    const LinkKitLock lock(LinkKitWait(w, 2));
    ClearWait(w, 2);
    if (!lock)
        return refused(lock.Status().Message());
    mvwaddstr(w, 2, 1, " Copying /unix to /unix.vorn...");
    wrefresh(w);
    if (!CopyFile("/unix", "/unix.vorn"))
        return refused("/unix could not be saved as /unix.vorn.");
    mvwaddstr(w, 3, 1, " Extracting new files...");
    wrefresh(w);
    if (!WriteWorkFile(RTNLOG, "")) {
        MsgBox(std::string("Error opening the file: ") + RTNLOG);
        return false;
    }
    const TmpGuard tmp;
    const Outcome restored = RunShell("cpio -icdum < " + archive + "; echo $? > " + RTNLOG);
    if (!tmp.Kept()) {
        MsgBox("The image changed /tmp; it has been set back.");
        return false;
    }
    std::string statusLine;
    if (!ReadFirstLine(RTNLOG, statusLine, 98)) {
        MsgBox(std::string("Error opening the file: ") + RTNLOG);
        return false;
    }
    const int status = std::atoi(statusLine.c_str()); // 0 when it holds no number
    if (status != 0 || !restored) {
        MsgBox("An error occurred while extracting the files!");
        return false;
    }
    mvwaddstr(w, 4, 2, "Files were extracted successfully.");
    wrefresh(w);
    std::string trouble = RemoveWorkFiles({CPIO, "/tmp/tmp.list", "/tmp/vnlist.script"});
    if (!trouble.empty())
        trouble.erase(0, 1);
    // The init table from the restored link kit; the built table stays
    // where idmkinit built it.
    if (Outcome r = RebuildInittab("/etc/conf/cf.d/inittab"); !r)
        trouble = "/etc/inittab was not rebuilt: " + r.Message();
    mvwaddstr(w, 6, 2, "You have successfully restored the image.");
    mvwaddstr(w, 7, 2, "You need to reboot the system with /unix.");
    if (!trouble.empty())
        mvwaddnstr(w, 8, 2, trouble.c_str(), getmaxx(w) - 4);
    mvwaddstr(w, 9, 2, "Please press any key to continue: ");
    wrefresh(w);
    ReadKey(w);
    return true;
}

void imagescreen()
{
    // ImgWin is filled in through the last but one argument, so ImageForm can repaint this menu.
    // Anything other than "Make" is taken as Restore, both for the help text and for the form.
    RunSubMenu({ImageTable,
                {" Image ", MenuRow + 5, MenuCol + 20, "Error return from new_menu in imagescreen().",
                 "error return from newwin in imagescreen().", "error return from post_menu in imagescreen().",
                 "system"},
                [](const std::string &item) {
                    return item == "Make" ? "/etc/vorn/text/info/zel_image" : "/etc/vorn/text/info/zel_image1";
                },
                [](const std::string &item) { ImageForm(item == "Make" ? ImageAction::Make : ImageAction::Restore); }, &ImgWin, SysWin});
}
