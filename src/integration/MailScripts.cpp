/*
 * Holds the three handler scripts for the mail application. Each is built once into a
 * function-local static and returned by reference, so every call hands MailComposer::run the same
 * text. The return shape of each handler is the one its caller indexes.
 */
#include "integration/MailScripts.h"

namespace parlo::MailScripts {

const QString& composeMail()
{
    // An empty sender leaves the sender property as it is, keeping the default account; activate
    // then brings the application forward with the new message.
    static const QString script = QStringLiteral(
        "on composemail(theSubject, theContent, theSender)\n"
        "    tell application \"Mail\"\n"
        "        set newMessage to make new outgoing message with properties {subject:theSubject, content:theContent, visible:true}\n"
        "        if theSender is not \"\" then set sender of newMessage to theSender\n"
        "        activate\n"
        "    end tell\n"
        "end composemail");
    return script;
}

const QString& selectedMail()
{
    // Picks the selected message with the latest date received, not simply the first one. Its
    // content is read inside try, so a failed read leaves it empty. The content is cut to theLimit
    // characters, and six items come back in the order MailReader reads them.
    static const QString script = QStringLiteral(
        "on selectedmail(theLimit)\n"
        "    tell application \"Mail\"\n"
        "        set sel to selection\n"
        "        if (count of sel) = 0 then return {}\n"
        "        set m to item 1 of sel\n"
        "        set latest to date received of m\n"
        "        repeat with x in sel\n"
        "            if (date received of x) > latest then\n"
        "                set m to x\n"
        "                set latest to date received of x\n"
        "            end if\n"
        "        end repeat\n"
        "        set c to \"\"\n"
        "        try\n"
        "            set c to content of m\n"
        "        end try\n"
        "        set n to theLimit as integer\n"
        "        if (count of c) > n then set c to text 1 thru n of c\n"
        "        return {subject of m, sender of m, (date received of m) as string, c, message id of m, count of sel}\n"
        "    end tell\n"
        "end selectedmail");
    return script;
}

const QString& openReply()
{
    // Looks for the message only among the current selection, by message id. It opens a reply
    // window and waits 0.4 seconds before editing. It first inserts the draft as a new paragraph
    // at the top. If that raises an error, it reads the reply's quoted content and replaces the
    // whole content with the draft, two returns and that quote. The returned text tells which path
    // ran.
    static const QString script = QStringLiteral(
        "on openreply(theID, theDraft)\n"
        "    tell application \"Mail\"\n"
        "        set m to missing value\n"
        "        set sel to selection\n"
        "        repeat with x in sel\n"
        "            if (message id of x) is theID then\n"
        "                set m to x\n"
        "                exit repeat\n"
        "            end if\n"
        "        end repeat\n"
        "        if m is missing value then return \"notfound\"\n"
        "        set r to reply m with opening window\n"
        "        delay 0.4\n"
        "        try\n"
        "            make new paragraph at beginning of content of r with data (theDraft & return & return)\n"
        "            activate\n"
        "            return \"ok-paragraph\"\n"
        "        end try\n"
        "        set quoted to \"\"\n"
        "        try\n"
        "            set quoted to content of r\n"
        "        end try\n"
        "        set content of r to theDraft & return & return & quoted\n"
        "        activate\n"
        "        return \"ok-content\"\n"
        "    end tell\n"
        "end openreply");
    return script;
}

} // namespace parlo::MailScripts
