/*
 * Holds the fixed list of functions and answers lookups by linear search in table order.
 */
#include "MenuTable.h"

const std::vector<TMenuFunction>& MenuTable() {
    // Built once and never changed, so the pointers FindMenuFunction returns stay valid after the
    // call.
    static const std::vector<TMenuFunction> Table = {
        {"ZDGXHL01", "上市公司信息登记", "ShowZDGXHLQYXX", "register.png",
         "登记代扣代缴股息红利所得的上市公司：新增、下载企业信息、更新、删除、打印和导出。", false},
        {"ZDGXHL02", "股息红利扣缴报告表", "ShowZDGXHLDeclareInfo", "report.png",
         "按所属期填写上市公司股息红利扣缴报告表：每家上市公司一行，可导入、下载模板、打印和导出。", false},
        {"ZDGXHL03", "股东明细", "ShowZDGXHLTaxInfo", "details.png",
         "填写扣缴报告表中一行的股东明细：先选择本期报告表的一行，已申报的行只能查看。", true},
        {"ZDGXHL04", "申报反馈", "ShowZDGXHLDeclareFeedback", "feedback.png",
         "发送本期申报并获取反馈，查看反馈详情，更正申报或作废申报。", false},
        {"ZDGXHL05", "汇总申报", "ShowZDGXHLTaxHZDeclareFeedback", "summary.png",
         "本月各税务机关的汇总申报：生成、发送申报并获取反馈。", false},
    };
    return Table;
}

const TMenuFunction* FindMenuFunction(const String& Code) {
    for (const TMenuFunction& F : MenuTable())
        if (Code == F.Code) return &F;
    return nullptr;
}

String DetailFuncCode() {
    // The first row with Detail set wins, here ZDGXHL03; with no such row the result is empty.
    for (const TMenuFunction& F : MenuTable())
        if (F.Detail) return F.Code;
    return String();
}
