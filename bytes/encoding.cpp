#include "encoding.h"

#include "gbk_pairs.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <iterator>

namespace {

struct gbk_pair {
    uint16_t code_point;
    uint16_t gbk;
};

// Every character above ASCII that the texts use, sorted by code point.
const gbk_pair gbk_table[] = {
    {0x00B7, 0xA1A4},  // ·
    {0x00D7, 0xA1C1},  // ×
    {0x00F7, 0xA1C2},  // ÷
    {0x03B8, 0xA6C8},  // θ
    {0x2014, 0xA1AA},  // —
    {0x201C, 0xA1B0},  // “
    {0x201D, 0xA1B1},  // ”
    {0x2026, 0xA1AD},  // …
    {0x2192, 0xA1FA},  // →
    {0x2199, 0xA84C},  // ↙
    {0x2501, 0xA9A5},  // ━
    {0x2503, 0xA9A7},  // ┃
    {0x250F, 0xA9B3},  // ┏
    {0x2513, 0xA9B7},  // ┓
    {0x2517, 0xA9BB},  // ┗
    {0x251B, 0xA9BF},  // ┛
    {0x3001, 0xA1A2},  // 、
    {0x3002, 0xA1A3},  // 。
    {0x4E00, 0xD2BB},  // 一
    {0x4E09, 0xC8FD},  // 三
    {0x4E0A, 0xC9CF},  // 上
    {0x4E0B, 0xCFC2},  // 下
    {0x4E0D, 0xB2BB},  // 不
    {0x4E0E, 0xD3EB},  // 与
    {0x4E24, 0xC1BD},  // 两
    {0x4E2A, 0xB8F6},  // 个
    {0x4E2D, 0xD6D0},  // 中
    {0x4E3A, 0xCEAA},  // 为
    {0x4E3B, 0xD6F7},  // 主
    {0x4E48, 0xC3B4},  // 么
    {0x4E4B, 0xD6AE},  // 之
    {0x4E58, 0xB3CB},  // 乘
    {0x4E5F, 0xD2B2},  // 也
    {0x4E60, 0xCFB0},  // 习
    {0x4E66, 0xCAE9},  // 书
    {0x4E86, 0xC1CB},  // 了
    {0x4E8E, 0xD3DA},  // 于
    {0x4EBA, 0xC8CB},  // 人
    {0x4EC0, 0xCAB2},  // 什
    {0x4ECE, 0xB4D3},  // 从
    {0x4EE3, 0xB4FA},  // 代
    {0x4EE5, 0xD2D4},  // 以
    {0x4EF6, 0xBCFE},  // 件
    {0x4EFD, 0xB7DD},  // 份
    {0x4F18, 0xD3C5},  // 优
    {0x4F4D, 0xCEBB},  // 位
    {0x4F4E, 0xB5CD},  // 低
    {0x4F59, 0xD3E0},  // 余
    {0x4F5C, 0xD7F7},  // 作
    {0x4F7F, 0xCAB9},  // 使
    {0x4F8B, 0xC0FD},  // 例
    {0x4FBF, 0xB1E3},  // 便
    {0x4FE1, 0xD0C5},  // 信
    {0x503C, 0xD6B5},  // 值
    {0x505A, 0xD7F6},  // 做
    {0x5148, 0xCFC8},  // 先
    {0x5165, 0xC8EB},  // 入
    {0x5168, 0xC8AB},  // 全
    {0x5171, 0xB9B2},  // 共
    {0x5173, 0xB9D8},  // 关
    {0x5176, 0xC6E4},  // 其
    {0x5185, 0xC4DA},  // 内
    {0x518D, 0xD4D9},  // 再
    {0x5199, 0xD0B4},  // 写
    {0x51C6, 0xD7BC},  // 准
    {0x51E0, 0xBCB8},  // 几
    {0x51FA, 0xB3F6},  // 出
    {0x5206, 0xB7D6},  // 分
    {0x5207, 0xC7D0},  // 切
    {0x5217, 0xC1D0},  // 列
    {0x5219, 0xD4F2},  // 则
    {0x521A, 0xB8D5},  // 刚
    {0x522B, 0xB1F0},  // 别
    {0x5230, 0xB5BD},  // 到
    {0x5236, 0xD6C6},  // 制
    {0x524D, 0xC7B0},  // 前
    {0x5269, 0xCAA3},  // 剩
    {0x529F, 0xB9A6},  // 功
    {0x52A0, 0xBCD3},  // 加
    {0x52A8, 0xB6AF},  // 动
    {0x52A9, 0xD6FA},  // 助
    {0x5339, 0xC6A5},  // 匹
    {0x533A, 0xC7F8},  // 区
    {0x534A, 0xB0EB},  // 半
    {0x53BB, 0xC8A5},  // 去
    {0x53C2, 0xB2CE},  // 参
    {0x53CD, 0xB7B4},  // 反
    {0x53D1, 0xB7A2},  // 发
    {0x53D6, 0xC8A1},  // 取
    {0x53EA, 0xD6BB},  // 只
    {0x53EF, 0xBFC9},  // 可
    {0x53F0, 0xCCA8},  // 台
    {0x53F3, 0xD3D2},  // 右
    {0x53F7, 0xBAC5},  // 号
    {0x540C, 0xCDAC},  // 同
    {0x540E, 0xBAF3},  // 后
    {0x542B, 0xBAAC},  // 含
    {0x548C, 0xBACD},  // 和
    {0x5565, 0xC9B6},  // 啥
    {0x5668, 0xC6F7},  // 器
    {0x56DB, 0xCBC4},  // 四
    {0x56DE, 0xBBD8},  // 回
    {0x56F4, 0xCEA7},  // 围
    {0x5728, 0xD4DA},  // 在
    {0x5757, 0xBFE9},  // 块
    {0x57DF, 0xD3F2},  // 域
    {0x57FA, 0xBBF9},  // 基
    {0x5904, 0xB4A6},  // 处
    {0x590D, 0xB8B4},  // 复
    {0x5916, 0xCDE2},  // 外
    {0x591A, 0xB6E0},  // 多
    {0x5927, 0xB4F3},  // 大
    {0x592A, 0xCCAB},  // 太
    {0x5939, 0xBCD0},  // 夹
    {0x5982, 0xC8E7},  // 如
    {0x5B50, 0xD7D3},  // 子
    {0x5B57, 0xD7D6},  // 字
    {0x5B58, 0xB4E6},  // 存
    {0x5B66, 0xD1A7},  // 学
    {0x5B83, 0xCBFC},  // 它
    {0x5B8C, 0xCDEA},  // 完
    {0x5B9E, 0xCAB5},  // 实
    {0x5BBD, 0xBFED},  // 宽
    {0x5BF9, 0xB6D4},  // 对
    {0x5C0F, 0xD0A1},  // 小
    {0x5C11, 0xC9D9},  // 少
    {0x5C1D, 0xB3A2},  // 尝
    {0x5C31, 0xBECD},  // 就
    {0x5C3E, 0xCEB2},  // 尾
    {0x5DE6, 0xD7F3},  // 左
    {0x5DF2, 0xD2D1},  // 已
    {0x5E26, 0xB4F8},  // 带
    {0x5E2E, 0xB0EF},  // 帮
    {0x5E72, 0xB8C9},  // 干
    {0x5E76, 0xB2A2},  // 并
    {0x5E8F, 0xD0F2},  // 序
    {0x5E94, 0xD3A6},  // 应
    {0x5E95, 0xB5D7},  // 底
    {0x5EA6, 0xB6C8},  // 度
    {0x5F00, 0xBFAA},  // 开
    {0x5F03, 0xC6FA},  // 弃
    {0x5F0F, 0xCABD},  // 式
    {0x5F3A, 0xC7BF},  // 强
    {0x5F85, 0xB4FD},  // 待
    {0x6001, 0xCCAC},  // 态
    {0x603B, 0xD7DC},  // 总
    {0x606F, 0xCFA2},  // 息
    {0x60A8, 0xC4FA},  // 您
    {0x610F, 0xD2E2},  // 意
    {0x6210, 0xB3C9},  // 成
    {0x6216, 0xBBF2},  // 或
    {0x6240, 0xCBF9},  // 所
    {0x6253, 0xB4F2},  // 打
    {0x6267, 0xD6B4},  // 执
    {0x628A, 0xB0D1},  // 把
    {0x6298, 0xD5DB},  // 折
    {0x62A5, 0xB1A8},  // 报
    {0x62EC, 0xC0A8},  // 括
    {0x6307, 0xD6B8},  // 指
    {0x6309, 0xB0B4},  // 按
    {0x6362, 0xBBBB},  // 换
    {0x63A5, 0xBDD3},  // 接
    {0x63D0, 0xCCE1},  // 提
    {0x64CD, 0xB2D9},  // 操
    {0x6539, 0xB8C4},  // 改
    {0x653E, 0xB7C5},  // 放
    {0x6548, 0xD0A7},  // 效
    {0x6559, 0xBDCC},  // 教
    {0x6570, 0xCAFD},  // 数
    {0x6574, 0xD5FB},  // 整
    {0x6587, 0xCEC4},  // 文
    {0x65B0, 0xD0C2},  // 新
    {0x65B9, 0xB7BD},  // 方
    {0x65E0, 0xCEDE},  // 无
    {0x65E7, 0xBEC9},  // 旧
    {0x65F6, 0xCAB1},  // 时
    {0x662F, 0xCAC7},  // 是
    {0x663E, 0xCFD4},  // 显
    {0x66F4, 0xB8FC},  // 更
    {0x6700, 0xD7EE},  // 最
    {0x6709, 0xD3D0},  // 有
    {0x672A, 0xCEB4},  // 未
    {0x672C, 0xB1BE},  // 本
    {0x672F, 0xCAF5},  // 术
    {0x673A, 0xBBFA},  // 机
    {0x675F, 0xCAF8},  // 束
    {0x6761, 0xCCF5},  // 条
    {0x6765, 0xC0B4},  // 来
    {0x679C, 0xB9FB},  // 果
    {0x6807, 0xB1EA},  // 标
    {0x6808, 0xD5BB},  // 栈
    {0x6837, 0xD1F9},  // 样
    {0x683C, 0xB8F1},  // 格
    {0x6863, 0xB5B5},  // 档
    {0x6B21, 0xB4CE},  // 次
    {0x6B22, 0xBBB6},  // 欢
    {0x6B62, 0xD6B9},  // 止
    {0x6B63, 0xD5FD},  // 正
    {0x6B64, 0xB4CB},  // 此
    {0x6B65, 0xB2BD},  // 步
    {0x6BCD, 0xC4B8},  // 母
    {0x6BCF, 0xC3BF},  // 每
    {0x6BD4, 0xB1C8},  // 比
    {0x6C42, 0xC7F3},  // 求
    {0x6CA1, 0xC3BB},  // 没
    {0x6CD5, 0xB7A8},  // 法
    {0x6CE8, 0xD7A2},  // 注
    {0x6D4F, 0xE4AF},  // 浏
    {0x6D6E, 0xB8A1},  // 浮
    {0x6D88, 0xCFFB},  // 消
    {0x6EE1, 0xC2FA},  // 满
    {0x70B9, 0xB5E3},  // 点
    {0x7167, 0xD5D5},  // 照
    {0x7248, 0xB0E6},  // 版
    {0x72B6, 0xD7B4},  // 状
    {0x751A, 0xC9F5},  // 甚
    {0x751F, 0xC9FA},  // 生
    {0x7528, 0xD3C3},  // 用
    {0x7535, 0xB5E7},  // 电
    {0x7559, 0xC1F4},  // 留
    {0x7565, 0xC2D4},  // 略
    {0x767D, 0xB0D7},  // 白
    {0x7684, 0xB5C4},  // 的
    {0x76F4, 0xD6B1},  // 直
    {0x76F8, 0xCFE0},  // 相
    {0x7740, 0xD7C5},  // 着
    {0x7801, 0xC2EB},  // 码
    {0x786E, 0xC8B7},  // 确
    {0x793A, 0xCABE},  // 示
    {0x79CD, 0xD6D6},  // 种
    {0x79D1, 0xBFC6},  // 科
    {0x7A0B, 0xB3CC},  // 程
    {0x7A77, 0xC7EE},  // 穷
    {0x7A7A, 0xBFD5},  // 空
    {0x7AD9, 0xD5BE},  // 站
    {0x7AEF, 0xB6CB},  // 端
    {0x7B26, 0xB7FB},  // 符
    {0x7B2C, 0xB5DA},  // 第
    {0x7B49, 0xB5C8},  // 等
    {0x7B54, 0xB4F0},  // 答
    {0x7B97, 0xCBE3},  // 算
    {0x7C98, 0xD5B3},  // 粘
    {0x7CFB, 0xCFB5},  // 系
    {0x7EA7, 0xBCB6},  // 级
    {0x7EC3, 0xC1B7},  // 练
    {0x7EC4, 0xD7E9},  // 组
    {0x7EC8, 0xD6D5},  // 终
    {0x7ECF, 0xBEAD},  // 经
    {0x7ED3, 0xBDE1},  // 结
    {0x7ED5, 0xC8C6},  // 绕
    {0x7ED9, 0xB8F8},  // 给
    {0x7F00, 0xD7BA},  // 缀
    {0x7F16, 0xB1E0},  // 编
    {0x7F3A, 0xC8B1},  // 缺
    {0x7F51, 0xCDF8},  // 网
    {0x7F6E, 0xD6C3},  // 置
    {0x8005, 0xD5DF},  // 者
    {0x800C, 0xB6F8},  // 而
    {0x80FD, 0xC4DC},  // 能
    {0x8111, 0xC4D4},  // 脑
    {0x81F3, 0xD6C1},  // 至
    {0x82F1, 0xD3A2},  // 英
    {0x8303, 0xB7B6},  // 范
    {0x83B7, 0xBBF1},  // 获
    {0x884C, 0xD0D0},  // 行
    {0x8868, 0xB1ED},  // 表
    {0x8981, 0xD2AA},  // 要
    {0x89C8, 0xC0C0},  // 览
    {0x89D2, 0xBDC7},  // 角
    {0x8BA1, 0xBCC6},  // 计
    {0x8BA4, 0xC8CF},  // 认
    {0x8BA9, 0xC8C3},  // 让
    {0x8BBE, 0xC9E8},  // 设
    {0x8BC6, 0xCAB6},  // 识
    {0x8BD5, 0xCAD4},  // 试
    {0x8BEF, 0xCEF3},  // 误
    {0x8BF7, 0xC7EB},  // 请
    {0x8BFB, 0xB6C1},  // 读
    {0x8D1F, 0xB8BA},  // 负
    {0x8D34, 0xCCF9},  // 贴
    {0x8D70, 0xD7DF},  // 走
    {0x8D77, 0xC6F0},  // 起
    {0x8D85, 0xB3AC},  // 超
    {0x8DB3, 0xD7E3},  // 足
    {0x8EAB, 0xC9ED},  // 身
    {0x8F6C, 0xD7AA},  // 转
    {0x8F83, 0xBDCF},  // 较
    {0x8F91, 0xBCAD},  // 辑
    {0x8F93, 0xCAE4},  // 输
    {0x8FB9, 0xB1DF},  // 边
    {0x8FBE, 0xB4EF},  // 达
    {0x8FC7, 0xB9FD},  // 过
    {0x8FCE, 0xD3AD},  // 迎
    {0x8FD0, 0xD4CB},  // 运
    {0x8FD4, 0xB7B5},  // 返
    {0x8FD8, 0xBBB9},  // 还
    {0x8FD9, 0xD5E2},  // 这
    {0x8FDB, 0xBDF8},  // 进
    {0x9000, 0xCDCB},  // 退
    {0x9009, 0xD1A1},  // 选
    {0x9017, 0xB6BA},  // 逗
    {0x9047, 0xD3F6},  // 遇
    {0x904D, 0xB1E9},  // 遍
    {0x90A3, 0xC4C7},  // 那
    {0x90E8, 0xB2BF},  // 部
    {0x90FD, 0xB6BC},  // 都
    {0x914D, 0xC5E4},  // 配
    {0x91CC, 0xC0EF},  // 里
    {0x91CD, 0xD6D8},  // 重
    {0x94FE, 0xC1B4},  // 链
    {0x9519, 0xB4ED},  // 错
    {0x957F, 0xB3A4},  // 长
    {0x95EE, 0xCECA},  // 问
    {0x95F4, 0xBCE4},  // 间
    {0x9664, 0xB3FD},  // 除
    {0x968F, 0xCBE6},  // 随
    {0x9694, 0xB8F4},  // 隔
    {0x96BE, 0xC4D1},  // 难
    {0x96F6, 0xC1E3},  // 零
    {0x9700, 0xD0E8},  // 需
    {0x975E, 0xB7C7},  // 非
    {0x9762, 0xC3E6},  // 面
    {0x9875, 0xD2B3},  // 页
    {0x9876, 0xB6A5},  // 顶
    {0x9879, 0xCFEE},  // 项
    {0x987A, 0xCBB3},  // 顺
    {0x9898, 0xCCE2},  // 题
    {0x989D, 0xB6EE},  // 额
    {0x9AA4, 0xD6E8},  // 骤
    {0x9AD8, 0xB8DF},  // 高
    {0x9ED8, 0xC4AC},  // 默
    {0x9F50, 0xC6EB},  // 齐
    {0xFF01, 0xA3A1},  // ！
    {0xFF03, 0xA3A3},  // ＃
    {0xFF08, 0xA3A8},  // （
    {0xFF09, 0xA3A9},  // ）
    {0xFF0A, 0xA3AA},  // ＊
    {0xFF0B, 0xA3AB},  // ＋
    {0xFF0C, 0xA3AC},  // ，
    {0xFF0D, 0xA3AD},  // －
    {0xFF0E, 0xA3AE},  // ．
    {0xFF0F, 0xA3AF},  // ／
    {0xFF10, 0xA3B0},  // ０
    {0xFF11, 0xA3B1},  // １
    {0xFF12, 0xA3B2},  // ２
    {0xFF13, 0xA3B3},  // ３
    {0xFF14, 0xA3B4},  // ４
    {0xFF15, 0xA3B5},  // ５
    {0xFF16, 0xA3B6},  // ６
    {0xFF17, 0xA3B7},  // ７
    {0xFF18, 0xA3B8},  // ８
    {0xFF19, 0xA3B9},  // ９
    {0xFF1A, 0xA3BA},  // ：
    {0xFF1B, 0xA3BB},  // ；
    {0xFF1D, 0xA3BD},  // ＝
    {0xFF1F, 0xA3BF},  // ？
    {0xFF3C, 0xA3DC},  // ＼
};

}  // namespace

namespace {

// The first `length` bytes of `codeset` name the codeset `name` (lower
// case, without '-' and '_') in any letter case and with any '-' or '_'.
// Compared in place: the encoding is found before there is memory to spare.
bool codeset_is(const char *codeset, size_t length, const char *name)
{
    for (size_t i = 0; i < length; i++) {
        char c = codeset[i];
        if (c == '-' || c == '_')
            continue;
        if (*name == '\0' || std::tolower(static_cast<unsigned char>(c)) != *name)
            return false;
        name++;
    }
    return *name == '\0';
}

text_encoding encoding_for_codeset_prefix(const char *codeset, size_t length)
{
    static const char *const gbk_family[] = {"gbk", "gb2312", "gb18030", "cp936", "euccn"};
    for (const char *name : gbk_family)
        if (codeset_is(codeset, length, name))
            return text_encoding::gbk;
    return text_encoding::utf8;
}

}  // namespace

text_encoding encoding_for_codeset(const char *codeset)
{
    return encoding_for_codeset_prefix(codeset, codeset != nullptr ? std::strlen(codeset) : 0);
}

text_encoding encoding_for_locale_name(const char *name)
{
    const char *dot = name != nullptr ? std::strchr(name, '.') : nullptr;
    if (dot == nullptr)
        return text_encoding::utf8;
    return encoding_for_codeset_prefix(dot + 1, std::strcspn(dot + 1, "@"));
}

uint32_t utf8_decode(std::string_view text, size_t *size)
{
    unsigned char lead = static_cast<unsigned char>(text[0]);
    size_t n = std::min<size_t>(lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4,
                                text.size());
    *size = n;
    if (n == 1)
        return lead;
    uint32_t cp = lead & (0x7F >> n);
    for (size_t i = 1; i < n; i++)
        cp = cp << 6 | (static_cast<unsigned char>(text[i]) & 0x3F);
    return cp;
}

namespace {

// The wide characters of East Asian scripts, as terminals show them.
bool is_wide(uint32_t cp)
{
    return (cp >= 0x1100 && cp <= 0x115F) || (cp >= 0x2E80 && cp <= 0x303E) ||
           (cp >= 0x3041 && cp <= 0x33FF) || (cp >= 0x3400 && cp <= 0x4DBF) ||
           (cp >= 0x4E00 && cp <= 0x9FFF) || (cp >= 0xA000 && cp <= 0xA4CF) ||
           (cp >= 0xAC00 && cp <= 0xD7A3) || (cp >= 0xF900 && cp <= 0xFAFF) ||
           (cp >= 0xFE30 && cp <= 0xFE4F) || (cp >= 0xFF00 && cp <= 0xFF60) ||
           (cp >= 0xFFE0 && cp <= 0xFFE6) || (cp >= 0x20000 && cp <= 0x3FFFD);
}


// A UTF-8 character's size by its first byte, and the range its second
// byte must be in: no overlong form, no surrogate, nothing above U+10FFFF.
struct utf8_lead {
    unsigned size;  // 0: the byte starts no character
    unsigned low, high;
};

utf8_lead utf8_lead_of(unsigned char lead)
{
    if (lead >= 0xC2 && lead <= 0xDF)
        return {2, 0x80, 0xBF};
    if (lead >= 0xE0 && lead <= 0xEF)
        return {3, lead == 0xE0 ? 0xA0u : 0x80u, lead == 0xED ? 0x9Fu : 0xBFu};
    if (lead >= 0xF0 && lead <= 0xF4)
        return {4, lead == 0xF0 ? 0x90u : 0x80u, lead == 0xF4 ? 0x8Fu : 0xBFu};
    return {0, 0, 0};
}

unsigned char byte_at(std::string_view text, size_t i)
{
    return static_cast<unsigned char>(text[i]);
}

text_unit utf8_unit_at(std::string_view text)
{
    utf8_lead lead = utf8_lead_of(byte_at(text, 0));
    if (lead.size == 0)
        return {1, false, false};
    for (size_t i = 1; i < lead.size; i++) {
        if (i == text.size())
            return {1, false, true};
        unsigned c = byte_at(text, i);
        if (i == 1 ? c < lead.low || c > lead.high : (c & 0xC0) != 0x80)
            return {1, false, false};
    }
    return {lead.size, true, false};
}

bool gbk_lead(unsigned char c)
{
    return c >= gbk_pairs_first_lead && c <= gbk_pairs_last_lead;
}

bool gbk_has_pair(unsigned char lead, unsigned char trail)
{
    if (trail < gbk_pairs_first_trail || trail > gbk_pairs_last_trail)
        return false;
    unsigned bit = trail - gbk_pairs_first_trail;
    return gbk_pairs[lead - gbk_pairs_first_lead][bit >> 3] >> (bit & 7) & 1;
}

bool gb18030_digit(unsigned char c)
{
    return c >= '0' && c <= '9';
}

text_unit gbk_unit_at(std::string_view text)
{
    unsigned char lead = byte_at(text, 0);
    if (lead == 0x80)
        return {1, true, false};  // the euro sign, as iconv's GBK (CP936's) has it
    if (!gbk_lead(lead))
        return {1, false, false};
    if (text.size() == 1)
        return {1, false, true};
    if (gbk_has_pair(lead, byte_at(text, 1)))
        return {2, true, false};
    // GB18030's four bytes: a lead, a digit, a lead, a digit.
    for (size_t i = 1; i < 4; i++) {
        if (i == text.size())
            return {1, false, true};
        if (i % 2 == 1 ? !gb18030_digit(byte_at(text, i)) : !gbk_lead(byte_at(text, i)))
            return {1, false, false};
    }
    return {4, false, false};
}

}  // namespace

text_unit text_unit_at(std::string_view text, text_encoding encoding)
{
    if (byte_at(text, 0) < 0x80)
        return {1, true, false};
    return encoding == text_encoding::gbk ? gbk_unit_at(text) : utf8_unit_at(text);
}

// A run of what is no character goes on up to the next character or the
// end of `text`: cut bytes, stray bytes and forms the encoding lacks that
// stand together are one symbol, as a user sees one thing gone wrong there.
text_char text_char_beyond_ascii(std::string_view text, text_encoding encoding)
{
    text_unit unit = text_unit_at(text, encoding);
    if (unit.valid) {
        if (unit.size == 1)
            return {1, 1, true};  // GBK's 0x80
        if (encoding == text_encoding::gbk)
            return {2, 2, true};
        size_t size;
        return {unit.size, is_wide(utf8_decode(text, &size)) ? 2 : 1, true};
    }
    size_t size = unit.size;
    while (size < text.size() && !(unit = text_unit_at(text.substr(size), encoding)).valid)
        size += unit.size;
    return {size, static_cast<int>(size), false};
}

uint32_t text_code_point(std::string_view text, text_encoding encoding)
{
    text_char ch = text_char_at(text, encoding);
    if (!ch.valid)
        return 0;
    if (ch.size == 1)
        return static_cast<unsigned char>(text[0]);
    size_t size;
    if (encoding == text_encoding::utf8)
        return utf8_decode(text, &size);
    // Few characters, looked up only when a fault is explained.
    uint16_t gbk = static_cast<uint16_t>(static_cast<unsigned char>(text[0]) << 8 |
                                         static_cast<unsigned char>(text[1]));
    for (const gbk_pair &pair : gbk_table)
        if (pair.gbk == gbk)
            return pair.code_point;
    return 0;
}

int text_width(std::string_view text, text_encoding encoding)
{
    int width = 0;
    for (size_t at = 0; at < text.size();) {
        text_char ch = text_char_at(text.substr(at), encoding);
        width += ch.width;
        at += ch.size;
    }
    return width;
}

bool gbk_from_code_point(uint32_t code_point, uint16_t *gbk)
{
    auto at = std::lower_bound(std::begin(gbk_table), std::end(gbk_table), code_point,
                               [](const gbk_pair &p, uint32_t cp) { return p.code_point < cp; });
    if (at == std::end(gbk_table) || at->code_point != code_point)
        return false;
    *gbk = at->gbk;
    return true;
}

size_t encode_text_into(const char *utf8, text_encoding encoding, char *buffer)
{
    size_t length = std::strlen(utf8);
    if (encoding == text_encoding::utf8) {
        std::memcpy(buffer, utf8, length);
        return length;
    }
    char *out = buffer;
    for (std::string_view rest(utf8, length); !rest.empty();) {
        size_t size;
        uint32_t cp = utf8_decode(rest, &size);
        rest.remove_prefix(size);
        uint16_t gbk = 0;
        if (cp < 0x80) {
            *out++ = static_cast<char>(cp);
        } else if (gbk_from_code_point(cp, &gbk)) {
            *out++ = static_cast<char>(gbk >> 8);
            *out++ = static_cast<char>(gbk & 0xFF);
        } else {
            *out++ = '?';
        }
    }
    return static_cast<size_t>(out - buffer);
}

std::string encode_text(const char *utf8, text_encoding encoding)
{
    std::string out(std::strlen(utf8), '\0');
    out.resize(encode_text_into(utf8, encoding, out.data()));
    return out;
}
