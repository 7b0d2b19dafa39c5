/*
 * Supplies the titles and texts of the disclaimer and about boxes and computes the window layout
 * around a label already measured. The disclaimer is a literal, while the about text is built anew
 * by AboutText on each call. LayOutTextWindow works on numbers alone and touches no window.
 */
#include "app/text_boxes.h"

#include "app/stored_texts.h"

namespace tarnel {

// The extern declarations in the header give these const pointers external linkage; without them
// they would be local to this file.
const char* const kDisclaimerTitle = "免责声明..";
const char* const kAboutTitle = "关于这个小程序..";

// Two paragraphs of twelve lines with an empty line between; no line is longer than 58
// characters.
std::string DisclaimerText() {
    // The compiler joins these literals into one string, so a line without its own \r\n would run
    // into the next.
    return "THIS PROGRAM IS GIVEN TO YOU \"AS IS\". NO WARRANTY OF\r\n"
           "ANY KIND COMES WITH IT, NEITHER EXPRESSED NOR IMPLIED,\r\n"
           "AND NONE IS GIVEN THAT IT IS FIT FOR SALE OR FOR ANY\r\n"
           "PARTICULAR PURPOSE. A CHECK THAT REPORTS A FILE AS\r\n"
           "GOOD ONLY SAYS THAT ITS CHECKSUM MATCHES THE ONE IN\r\n"
           "THE SFV FILE; IT DOES NOT PROVE THAT THE FILE IS\r\n"
           "COMPLETE OR USABLE. FILES FOUND BAD MAY BE RENAMED,\r\n"
           "AND MARKER FILES MAY BE WRITTEN BESIDE THEM, WHEN YOU\r\n"
           "ASK THE PROGRAM TO DO SO. KEEP A COPY OF EVERY FILE\r\n"
           "THAT YOU CANNOT AFFORD TO LOSE. THE WHOLE RISK AS TO\r\n"
           "THE QUALITY AND THE RESULTS OF THE PROGRAM IS YOURS\r\n"
           "AND YOURS ALONE.\r\n"
           "\r\n"
           "IN NO EVENT SHALL THE AUTHOR BE LIABLE TO YOU FOR ANY\r\n"
           "DAMAGES, DIRECT OR INDIRECT, GENERAL, SPECIAL,\r\n"
           "INCIDENTAL OR CONSEQUENTIAL, THAT COME FROM THE USE OF\r\n"
           "THE PROGRAM OR FROM BEING UNABLE TO USE IT. THIS\r\n"
           "INCLUDES LOST OR DAMAGED DATA, LOST TIME OR LOST WORK,\r\n"
           "AND ANY FAILURE OF THE PROGRAM TO RUN TOGETHER WITH\r\n"
           "OTHER PROGRAMS, EVEN WHEN THE AUTHOR WAS TOLD THAT\r\n"
           "SUCH DAMAGES COULD HAPPEN. THE UPDATE CHECK ASKS A WEB\r\n"
           "SERVER FOR THE LATEST VERSION ONLY WHEN YOU TELL IT\r\n"
           "TO. BY USING THIS PROGRAM YOU ACCEPT ALL OF THESE\r\n"
           "TERMS. IF YOU DO NOT ACCEPT THEM, DO NOT USE THE\r\n"
           "PROGRAM AND DELETE IT FROM YOUR COMPUTER.";
}

std::string AboutBoxText() { return AboutText(); }

// A label of 300 x 200 gives a window of 315 x 270. The button's left edge is then 315 / 2 - 25 =
// 157 - 25 = 132, and its top is 270 - 53 = 217.
TextWindowLayout LayOutTextWindow(int labelWidth, int labelHeight) {
    TextWindowLayout layout;
    layout.label = {kTextLabelLeft, kTextLabelTop, labelWidth, labelHeight};
    layout.windowWidth = labelWidth + 15;
    layout.windowHeight = labelHeight + 70;
    layout.button = {layout.windowWidth / 2 - 25, layout.windowHeight - 53, 50, 20};
    return layout;
}

}  // namespace tarnel
