/*
 * Holds the calculators' messages as UTF-8 literals, encodes them into a caller's text_set and
 * fills their "%s" places with values. Loading comes in two stages that share the set: texts_load
 * encodes one part and records the encoding, and texts_load_steps later encodes the remaining
 * range with that recorded encoding, so it must run second. Callers then read a slot through
 * text_get, and pass it to text_fill where it has places to fill. text_utf8 bypasses the set and
 * returns the literal itself.
 */
#include "texts.h"

#include <cstdio>

namespace {

// Written where no memory is left to take: they fit text_out_of_memory_room.
constexpr char out_of_memory_utf8[] = "\n错误：内存不足\n";
// The longer of the two: 16 characters of three bytes, two line feeds and the closing NUL make 51
// bytes of the 64 allowed.
constexpr char steps_out_of_memory_utf8[] = "\n错误：内存不足，无法列出步骤表格\n";
// sizeof counts the closing NUL as well. Checking the UTF-8 form covers GBK too, where each of
// these Chinese characters takes two bytes instead of three. Both strings are named arrays, which
// the table below reuses, so that what is measured here is what is handed out; a pointer in the
// table would no longer tell its length.
static_assert(sizeof out_of_memory_utf8 <= text_out_of_memory_room);
static_assert(sizeof steps_out_of_memory_utf8 <= text_out_of_memory_room);

// Strings are looked up by position alone. Adjacent literals without a comma join into one entry,
// as the long help texts do, so a comma lost or added inside one shifts every entry after it.
// Places to fill carry no numbers: a reworded sentence has to keep its values in the same order,
// and a value told twice needs two places, as in the sentence on precedence that takes four values
// for two symbols.
const char *const utf8_texts[text_count] = {
    "\n结果为：",
    "\n错误：除数不能为零",
    "\n错误：符号输入错误",
    "\n错误：括号不匹配",
    "\n错误：算术式不完整",
    "\n含字母的算术式只转换为后缀式，不求值",
    "请输入以 # 结尾的算术式（如：6+(4-2)*3+9/3#），输入 # 后计算。\n"
    "算术式可以分几行输入，接着的一行前面显示 ->。\n",
    "\n        ┏━━━━━━━━━━━━━━━━━━━━━━━━━━━━┓"
    "\n        ┃  欢迎使用本“高级”计算器！┃"
    "\n        ┗━━━━━━━━━━━━━━━━━━━━━━━━━━━━┛\n"
    "\n->本计算器功能“强大”，能满足一至三级小学生的所有运算需求！\n"
    "->您甚至可以进行浮点数、负数的四则计算！(除此之外啥也干不了。。。)\n",
    "\n请正确输入算术式，以 = 结尾    （ 如：6+(4-2)*3+9/3=  ）\n",
    "中缀表达式：    ->",
    "->",
    "    （已转换为后缀表达式）\n",
    "\n->运算结果为：",
    "\n->没有 ( 与 ) 对应，请重新输入！\n",
    "\n->符号输入错误，请您重新输入！\n",
    "\n->没有 ) 与 ( 对应，请重新输入！\n",
    "\n->算术式不完整，请重新输入！\n",
    "错误：无法写入标准输出\n",
    "错误：无法读取标准输入\n",
    out_of_memory_utf8,
    steps_out_of_memory_utf8,
    "用法：",
    " [-h | --help | -V | --version | --steps[=格式]]\n"
    "    [--method=方法 | --letters | --precedence]\n"
    "\n从标准输入读入一个以 # 结尾的算术式，边转换边输出它的后缀表达式，\n"
    "再以 32 位整数运算，输出运算结果。运算数为一位数字 0 至 9，空白略过；\n"
    "符号位置不对、括号不匹配或算术式不完整时，报错而不输出结果。\n"
    "\n"
    "  -h, --help     显示本帮助并退出\n"
    "  -V, --version  显示版本并退出\n"
    "      --steps    输出之后，再按教科书的表格列出转换和求值的每一步操作，\n"
    "                 栈为操作之前的样子\n"
    "      --steps=格式\n"
    "                 同上，表格为所给的格式：text 是对齐的文本（默认；在终端上\n"
    "                 与终端同宽，放不下的格子折行）；tsv 以制表符分隔（可粘贴到\n"
    "                 电子表格），标准输出只有表格，其余输出改到标准错误；\n"
    "                 markdown 是一份 Markdown 文档，其余输出在代码块中。\n"
    "                 例如 3*(7-2)# 求值过程的第 4 步（→ 为制表符）：\n"
    "                   text      4     3 7 2     - *               运算 7-2=5\n"
    "                   tsv       4→3 7 2→- *→运算 7-2=5\n"
    "                   markdown  | 4 | 3 7 2 | - \\* | 运算 7-2=5 |\n"
    "      --method=方法\n"
    "                 按所给的方法列出表格（不加 --steps 时也列出，格式为\n"
    "                 text）：postfix 先转换为后缀式再求值（默认），two-stacks\n"
    "                 用 OPTR、OPND 两个栈边读边算；输出照旧\n"
    "      --letters  运算数也可以是一个字母（a 至 z、A 至 Z）；含字母的算术式\n"
    "                 只转换为后缀式，不求值，如 a+b*(c-d)# 输出 abcd-*+\n"
    "      --precedence\n"
    "                 列出算符间的优先关系表后退出，不读输入；表格的格式\n"
    "                 与 --steps=格式 所给的相同\n"
    "\n"
    "在终端上按 Ctrl-C 结束程序。\n"
    "\n"
    "退出状态：0 成功；1 除数为零、算术式有误、内存不足或读写出错；\n"
    "2 参数错误。\n",
    " [-h | --help | -V | --version | --steps[=格式]]\n"
    "    [--method=方法 | --precedence]\n"
    "\n反复提示输入以 = 结尾的算术式，运算数为实数（可带符号、小数和指数），\n"
    "按后缀顺序输出运算数和运算符，每个运算符一出栈就参与运算，最后输出\n"
    "运算结果。输入结束时退出。\n"
    "\n"
    "  -h, --help     显示本帮助并退出\n"
    "  -V, --version  显示版本并退出\n"
    "      --steps    每个算式之后，按教科书的表格列出每一步操作，运算符栈和\n"
    "                 运算数栈为操作之前的样子\n"
    "      --steps=格式\n"
    "                 同上，表格为所给的格式：text 是对齐的文本（默认；在终端上\n"
    "                 与终端同宽，放不下的格子折行）；tsv 以制表符分隔（可粘贴到\n"
    "                 电子表格），标准输出只有表格，其余输出改到标准错误；\n"
    "                 markdown 是一份 Markdown 文档，其余输出在代码块中。\n"
    "                 例如 3*(7-2)= 的第 7 步（→ 为制表符）：\n"
    "                   text      7     # * ( -   3 7 2     )=  - 出栈，运算 7-2=5\n"
    "                   tsv       7→# * ( -→3 7 2→)=→- 出栈，运算 7-2=5\n"
    "                   markdown  | 7 | # * ( - | 3 7 2 | )= | - 出栈，运算 7-2=5 |\n"
    "      --method=方法\n"
    "                 按所给的方法列出表格（不加 --steps 时也列出，格式为\n"
    "                 text）：two-stacks 用 OPTR、OPND 两个栈边读边算（默认），\n"
    "                 postfix 先转换为后缀式再求值；输出照旧\n"
    "      --precedence\n"
    "                 列出算符间的优先关系表后退出，不读输入；表格的格式\n"
    "                 与 --steps=格式 所给的相同\n"
    "\n"
    "在终端上编辑行时（UTF-8 区域设置），Ctrl-C 放弃正在输入的算术式，\n"
    "在刚提示的空行上按则结束程序；Ctrl-D 在空行上结束输入。\n"
    "\n"
    "退出状态：0 输入结束；1 输入在算术式中间结束、内存不足或读写出错；\n"
    "2 参数错误。\n",
    "%s：无法识别的选项 '%s'\n请尝试执行 '%s --help' 来获取更多信息。\n",
    "%s：无效的表格格式 '%s'（可用 text、tsv 或 markdown）\n请尝试执行 '%s --help' 来获取更多信息。\n",
    "%s：额外的操作数 '%s'\n请尝试执行 '%s --help' 来获取更多信息。\n",
    "%s：无法识别的选项 '%s'\n表格格式要用等号接在 --steps 后面，如 --steps=%s\n请尝试执行 '%s --help' 来获取更多信息。\n",
    "%s：无效的方法 '%s'（可用 --method=two-stacks 或 --method=postfix）\n请尝试执行 '%s --help' 来获取更多信息。\n",
    "%s：高级计算器没有 --letters 选项：它的数本身可以含字母（如 2e3、inf）\n请尝试执行 '%s --help' 来获取更多信息。\n",
    "%s：--letters 不能与 --method=two-stacks 一起使用：字母没有值，两个栈边读边算时无法运算\n请尝试执行 '%s --help' 来获取更多信息。\n",
    "转换过程：",
    "求值过程：",
    "步骤",
    "运算符栈 OPTR",
    "运算数栈 OPND",
    "后缀式",
    "输入字符",
    "后缀式中未读部分",
    "主要操作",
    "算符间的优先关系（θ1 为运算符栈的栈顶，θ2 为读入的符号）：",
    "θ1＼θ2",
    "高级计算器的算术式以 = 结尾，读入的 = 按表中 θ2 为 # 的一列比较。",
    "%s 入运算数栈",
    "%s 输出到后缀式",
    "%s 入运算符栈",
    "%s 出栈，运算 %s",
    "%s 出栈，运算 %s：%s",
    "%s 出栈，输出到后缀式",
    "运算 %s",
    "( 出栈，消去一对括号",
    "%s 遇栈底 #，转换完成",
    "输入结束，转换完成",
    "返回结果 %s",
    "第 %s 个字符 %s：%s",
    "输入结束：%s",
    "%s：%s",
    "第 %s 步：%s",
    "比较：θ1 为栈顶的 %s，θ2 为读入的 %s，%s %s %s",
    "比较：θ1 为栈顶的 %s，θ2 为读入的 %s，两者不能相遇（表中为空）",
    "算术式有错，到此为止",
    "第 %s 步做什么？（第 %s / %s 题）",
    "不对：%s",
    "对！第 %s 步：%s",
    "练习完成：%s 步中，第一次就答对了 %s 步。",
    "请以 = 或 # 结尾：= 练高级计算器的表，# 练基本计算器的表。",
    "这个算术式没有可以练习的步骤。",
    "%s：高级计算器（一遍求值）的表",
    "%s：基本计算器（先转换为后缀式，再求值）的表",
    "输出到后缀式",
    "运算",
    "%s 是运算数，运算数直接入运算数栈。",
    "%s 是运算数，运算数直接输出到后缀式。",
    "( 总是直接入栈，等后面的 ) 来与它配对。",
    "栈顶是 (，括号里的 %s 直接入栈。",
    "运算符栈里只有栈底的 #，%s 直接入栈。",
    "%s 的优先级高于栈顶的 %s，所以 %s 入栈，%s 留在栈中等待。",
    "读到 )，要先让括号里的 %s 出栈%s，直到栈顶是 (。",
    "读到结束符 %s，栈中剩下的 %s 要先出栈%s。",
    "栈顶的 %s 的优先级不低于 %s（同级的先到先算），所以 %s 先出栈%s，%s 在外等待。",
    "读到 ) 而栈顶正是 (，两者配对，( 出栈，不做运算。",
    "后缀式中读到运算符 %s，就取出栈顶的两个运算数运算。",
    "结束符 %s 遇到了栈底的 #，后缀式已经完整，转换结束。",
    "运算符都已算完，运算数栈顶的 %s 就是结果。",
    "这里算术式出了错，计算到此为止：%s",
    "结果为：",
    "没有 ( 与 ) 对应",
    "符号输入错误",
    "没有 ) 与 ( 对应",
    "括号不匹配",
    "算术式不完整",
    "除数不能为零",
    "输入结束",
    "含字母，只转换，不求值",
    "其余步骤从略：",
    "%s 至 %s",
    "…",
    "\xE2\x8F\x8E",  // U+23CE, which GBK lacks: see texts_load
    "运算数只能是一位数字（0 至 9），两个数字之间要有运算符。",
    "“%s”是全角字符，请改用半角的 %s（切换到英文输入再输入）。",
    "“×”是书写用的乘号，算术式里的乘号是 *。",
    "“÷”是书写用的除号，算术式里的除号是 /。",
    "“%s”是中文标点，请改用半角的 %s（切换到英文输入再输入）。",
    "本计算器的算术式以 %s 结尾，请把“%s”换成 %s。",
    "运算符“%s”前面缺少运算数：这里应是%s或 (。",
    "“%s”前面缺少运算数：这里应是%s或 (。",
    "“%s”前面缺少运算符：两个运算数之间要有 + - * / 之一。",
    "“%s”不是一个数的写法（数如 12、-3.5、2.5e3）。",
    "这个 ) 前面没有与它对应的 (。",
    "这个 ( 直到算术式结束也没有与它对应的 )。",
    "输入在算术式中间结束了：算术式要以 %s 结尾。",
    "本计算器不认识“%s”：只能用数字 0 至 9、+ - * /、括号和结尾的 #。",
    "本计算器不认识“%s”：只能用数、+ - * /、括号和结尾的 =。",
    "本计算器不认识“%s”：只能用数字 0 至 9、字母、+ - * /、括号和结尾的 #。",
    "一位数字（0 至 9）",
    "一个数",
    "一位数字（0 至 9）、一个字母",
    "加上 --letters，字母也可以作运算数：含字母的算术式只转换为后缀式，不求值。",
    "第 %s 行第 %s 个字符“%s”：",
    "第 %s 行第 %s 个字符处：",
    "注意：%s 的除数为零，结果为无穷大（%s）。\n",
    "注意：%s 的除数为零，结果为非数（nan）。\n",
    "注意：%s 的准确值 %s 超出 32 位整数的范围，回绕为 %s。\n",
    "%s 的除数为零：整数除以零没有结果。\n",
    "注意：这个算术式还有 %s 条注意，不再列出。\n",
};

}  // namespace

// Copies the text piece by piece into a new string, taking one value for each place found. With
// "%s 至 %s" and the values 3 and 9 the result is "3 至 9". Values left over once no place is found
// are dropped, and places left over once the values run out stay in the result as "%s".
std::string text_fill(const std::string &text, std::initializer_list<std::string_view> values)
{
    std::string filled;
    // Byte offset in `text` of the first byte not yet copied.
    size_t start = 0;
    for (std::string_view value : values) {
        // The search runs over `text`, not `filled`, so a value that itself contains "%s" is
        // copied as it is and never filled. Searching bytes works in UTF-8 and in GBK alike, since
        // '%' cannot be part of a longer character in either.
        size_t at = text.find("%s", start);
        if (at == std::string::npos)
            break;
        filled.append(text, start, at - start).append(value);
        // Steps over the two bytes of "%s". When the place ends the text, `start` equals its
        // length, which both find and append accept.
        start = at + 2;
    }
    // The tail after the last place filled, or the whole text when nothing was filled.
    return filled.append(text, start);
}

// The pointer is to a literal, so it stays valid for the whole run and must not be freed. The id
// is not checked: text_count, which end_texts uses for "no text", lies one past the end and has to
// be ruled out by the caller.
const char *text_utf8(text_id id)
{
    return utf8_texts[id];
}

void texts_load(text_set *texts, text_encoding encoding)
{
    // The part left out is decided by the order of text_id: an id added between the two bounds
    // stays empty in a new set until texts_load_steps runs. text_steps_out_of_memory stands before
    // that range, so it is already encoded here, before a table is begun.
    for (int id = 0; id < text_count; id++)
        if (id < text_steps_conversion || id > text_steps_line_break)
            texts->text[id] = encode_text(utf8_texts[id], encoding);
    // texts_load_steps takes its encoding from here instead of a parameter, so both parts of a set
    // agree.
    texts->encoding = encoding;
}

void texts_load_steps(text_set *texts)
{
    // Both bounds are included, the exact complement of the range texts_load fills. The GBK
    // replacement has to follow this loop, which would otherwise overwrite it.
    for (int id = text_steps_conversion; id <= text_steps_line_break; id++)
        texts->text[id] = encode_text(utf8_texts[id], texts->encoding);
    // GBK has no return symbol; an arrow down and left stands in for it.
    if (texts->encoding == text_encoding::gbk)
        texts->text[text_steps_line_break] = encode_text("↙", texts->encoding);
}
