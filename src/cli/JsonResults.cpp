#include "cli/JsonResults.h"

#include <nlohmann/json.hpp>

#include "cli/CliErrors.h"
#include "cli/Subcommand.h"
#include "model/DayRiskFile.h"
#include "jobs/ChartData.h"
#include "jobs/Crises.h"
#include "jobs/CrisesReport.h"
#include "jobs/EvSimulation.h"
#include "jobs/PlanStatus.h"
#include "jobs/Replay.h"
#include "jobs/ReplayReport.h"
#include "market/Advice.h"
#include "model/Dates.h"
#include "model/Format.h"
#include "jobs/Session.h"

namespace morv::cli {

namespace {

// Ordered, so that the fields read in the order the README lists them.
using Json = nlohmann::ordered_json;

Json Head(const std::string& command, const std::string& profile) {
    return Json{{"command", command}, {"profile", profile}};
}

// A text that is not UTF-8 (a file name) must not end a finished run in an exception.
std::string Dump(const Json& doc) { return doc.dump(2, ' ', false, Json::error_handler_t::replace); }

// A share as the ratio file stores it and every later command reads it: a percent of 2 decimals.
double StoredPercent(double share) { return ParseReal(FormatFixed(share * 100, 2)).value_or(share * 100); }

Json SharesPercent(const GroupArray& ratios) {
    Json shares = Json::array();
    for (double r : ratios) shares.push_back(StoredPercent(r));
    return shares;
}

// The death-weighted risk is found only by the runs that weigh deaths; the others have none.
enum class RealRiskOf { None, Run };

void AddRisks(Json& doc, const TParameter& p, RealRiskOf real) {
    doc["target_risk_percent"] = p.TargetRisk * 100;
    doc["today_risk_percent"] = p.TodayRisk * 100;
    doc["real_risk_percent"] = real == RealRiskOf::Run ? Json(p.RealRisk * 100) : Json(nullptr);
}

// In the order of the log's "Day: N , Risk: X" lines: most days left (the earliest date) first.
Json DailyRisk(const ProfileState& profile) {
    Json rows = Json::array();
    const TArrayReal& table = profile.TableDayRisk;
    for (std::size_t i = table.size(); i-- > 0;) {
        const auto days = static_cast<int32_t>(i);
        rows.push_back(Json{{"days_left", days},
                            {"date", FormatDateYMD(DateOfIndex(profile.UserParams.DateOfBirth, days))},
                            {"risk_percent", table[i] * 100}});
    }
    return rows;
}

// A share of EV means nothing when every path went bankrupt.
Json OfEv(double value, double ev) { return ev == 0 ? Json(nullptr) : Json(value * 100 / ev); }

Json Bankruptcy(const YearBankruptcy& y) {
    return Json{{"percent", y.Plain}, {"with_prob_death_percent", y.Weighted}};
}

}  // namespace

std::string AdviseResults(const Invocation& inv) {
    const std::vector<TSnP500Day>& history = inv.session.Market.SnP500Data;
    const GroupArray& ratios = inv.session.Profile.GroupRatios;
    Json doc = Head("advise", inv.Value("--profile"));
    const TSnP500Day& newest = history.back();
    doc["newest_day"] = FormatDateYMD(newest.Date);
    doc["today_group"] = newest.Group + 1;
    doc["today_upro_percent"] = StoredPercent(ratios[static_cast<std::size_t>(newest.Group)]);
    doc["shares_percent"] = SharesPercent(ratios);
    const auto old = AdviceAgeWarning(history, inv.session.Run.Today(), inv.session.Install.ReadmeName());
    doc["age_warning"] = old ? Json(*old) : Json(nullptr);
    return Dump(doc);
}

std::string EvResults(const Invocation& inv) {
    const std::optional<EvChartData> ev = EvChartOf(inv.session.Market, inv.session.Results);
    Json doc = Head("ev", inv.Value("--profile"));
    if (!ev) return Dump(doc);
    doc["business_days"] = ev->Days;
    doc["simulations"] = ev->Sims;
    doc["capital"] = ev->Capital;
    doc["ev"] = ev->EV;
    const auto daily = EvDailyPercent(ev->EV, ev->Capital, ev->Days);
    doc["ev_daily_percent"] = daily ? Json(*daily) : Json(nullptr);
    Json percentiles = Json::array();
    for (const PercentileValue& p : ev->Percentiles)
        percentiles.push_back(
            Json{{"percentile", p.Percent}, {"wealth", p.Value}, {"percent_of_ev", OfEv(p.Value, ev->EV)}});
    doc["percentiles"] = percentiles;
    // The last year ends on the run's last day: the figures of the log's bankruptcy line.
    if (!ev->Years.empty()) {
        Json total{{"day", ev->Days}};
        total.update(Bankruptcy(ev->Years.back()));
        doc["bankruptcy"] = total;
    }
    Json years = Json::array();
    for (const YearBankruptcy& y : ev->Years) {
        Json row{{"year", y.Year}};
        row.update(Bankruptcy(y));
        years.push_back(row);
    }
    doc["bankruptcy_by_year"] = years;
    Json bands{{"paths", ev->Bands.Paths}, {"simulations", ev->Bands.Sims}, {"percentiles", BandPercents}};
    Json bandYears = Json::array();
    for (const TWealthBand& y : ev->Bands.Years) bandYears.push_back(Json{{"year", y.Year}, {"day", y.Day}, {"wealth", y.Wealth}});
    bands["years"] = bandYears;
    doc["wealth_bands"] = bands;
    return Dump(doc);
}

namespace {

// The shares a search found and the risks it ran with. A run that built the table of daily risk
// weighed deaths: it adds the table and its death-weighted risk.
std::string SearchResults(const ProfileState& profile, const std::string& command, const std::string& name,
                          bool withTable) {
    Json doc = Head(command, name);
    doc["shares_percent"] = SharesPercent(profile.GroupRatios);
    AddRisks(doc, profile.UserParams, withTable ? RealRiskOf::Run : RealRiskOf::None);
    if (withTable) doc["daily_risk"] = DailyRisk(profile);
    return Dump(doc);
}

}  // namespace

std::string BestRatioResults(const Invocation& inv) {
    return SearchResults(inv.session.Profile, "best-ratio", inv.Value("--profile"), false);
}

std::string RecalcRisksResults(const Invocation& inv) {
    return SearchResults(inv.session.Profile, "recalc-risks", inv.Value("--profile"), true);
}

std::string NewUserResults(const Invocation& inv) {
    return SearchResults(inv.session.Profile, "new-user", inv.Value("--name"), true);
}

namespace {

// The keys of the three plans, in the order of ReplayKind.
constexpr const char* ReplayKeys[ReplayKinds] = {"advice", "all_voo", "all_upro"};

// The plan every walk takes and the days it walks through.
Json ReplayHead(const Invocation& inv, const ReplaySeries& r) {
    Json doc = Head("replay", inv.Value("--profile"));
    doc["business_days"] = r.Plan.Days;
    doc["stock_capital"] = r.Plan.Capital;
    doc["daily_expenses"] = r.Plan.DailyExpense;
    doc["history_days"] = r.SeriesDays;
    return doc;
}

Json Outcome(const ReplayOutcome& o) {
    return Json{{"final_wealth", o.FinalWealth},
                {"ran_out_date", o.RanOut() ? Json(FormatDateYMD(o.RanOutDate)) : Json(nullptr)},
                {"worst_drawdown_percent", o.WorstDrawdown * 100}};
}

}  // namespace

std::string ReplayResults(const Invocation& inv) {
    if (inv.Has("--crises")) return CrisesResults(inv);
    // The run replayed this same session a moment ago, so the walk succeeds again and gives the same table.
    const auto replayed = ReplayOfSession(inv.session.Market, inv.session.Profile);
    if (!replayed) throw RequestRefused(replayed.Refused().Message() + ".");
    const ReplayResult& r = replayed.Value();
    Json doc = ReplayHead(inv, r);
    doc["start_spacing_days"] = ReplayStartSpacing;
    Json starts = Json::array();
    for (const ReplayRow& row : r.Rows) {
        Json start{{"start_date", FormatDateYMD(row.StartDate)}};
        for (int k = 0; k < ReplayKinds; ++k) start[ReplayKeys[k]] = Outcome(row.Outcomes[static_cast<std::size_t>(k)]);
        starts.push_back(start);
    }
    doc["starts"] = starts;
    Json summary = Json::object();
    for (int k = 0; k < ReplayKinds; ++k) {
        const auto i = static_cast<std::size_t>(k);
        summary[ReplayKeys[k]] = Json{{"ran_out", r.Summary.RanOut[i]}, {"median_final_wealth", r.Summary.MedianFinalWealth[i]}};
    }
    doc["summary"] = summary;
    const std::vector<std::string> notes = ReplayNotes(r);
    doc["in_sample_note"] = notes.front();
    doc["approximate_dates_note"] = notes.size() > 1 ? Json(notes[1]) : Json(nullptr);
    return Dump(doc);
}

std::string StatusResults(const Invocation& inv) {
    // Read again as the run read them a moment ago.
    const ProfileState& profile = inv.session.Profile;
    const morv::Outcome<PlanStatus> read = PlanStatusOfProfile(profile.ProfileDir(), profile.UserParams.DateOfBirth);
    Json doc = Head("status", inv.Value("--profile"));
    if (!read) {
        doc["error"] = read.Refused().Message();
        return Dump(doc);
    }
    const PlanStatus& status = read.Value();
    doc["plan_date"] = FormatDateYMD(status.Plan.Date);
    doc["plan_capital"] = status.Plan.Capital;
    doc["plan_paths"] = status.Plan.Paths;
    doc["plan_sims"] = status.Plan.Sims;
    doc["between_year_ends"] = "interpolated";
    Json rows = Json::array();
    for (const PlanStatusRow& r : status.Rows)
        rows.push_back(Json{{"date", FormatDateYMD(r.Record.Date)},
                            {"stocks", r.Record.Stocks},
                            {"business_day", r.Day},
                            {"percentile", r.Percentile},
                            {"run_out_percent", r.RunOutPercent},
                            {"bands", Json{{"p10", r.Bands[0]}, {"p25", r.Bands[1]}, {"p50", r.Bands[2]},
                                           {"p75", r.Bands[3]}, {"p90", r.Bands[4]}}}});
    doc["records"] = rows;
    Json past = Json::array();
    for (const CapitalRecord& r : status.PastPlanEnd) past.push_back(FormatDateYMD(r.Date));
    doc["after_plan_end"] = past;
    const PlanStatusRow* newest = NewestRow(status);
    doc["percentile"] = newest ? Json(newest->Percentile) : Json(nullptr);
    doc["run_out_percent"] = newest ? Json(newest->RunOutPercent) : Json(nullptr);
    return Dump(doc);
}

namespace {

Json OptionalDate(double date) { return date > 0 ? Json(FormatDateYMD(date)) : Json(nullptr); }

Json CrisisWalk(const CrisisOutcome& o) {
    Json walk{{"worst_drawdown_percent", o.WorstDrawdown * 100},
              {"worst_drawdown_date", OptionalDate(o.WorstDrawdownDate)}};
    for (std::size_t k = 0; k < CrisisYearsLater.size(); ++k)
        walk["wealth_after_" + std::to_string(CrisisYearsLater[k]) + (k == 0 ? "_year" : "_years")] =
            o.WealthLater[k] ? Json(*o.WealthLater[k]) : Json(nullptr);
    walk["final_wealth"] = o.FinalWealth;
    walk["ran_out_date"] = OptionalDate(o.RanOutDate);
    return walk;
}

}  // namespace

std::string CrisesResults(const Invocation& inv) {
    // The run walked this same session a moment ago, so the walks succeed again and give the same table.
    const auto walked = CrisesOfSession(inv.session.Market, inv.session.Profile);
    if (!walked) throw RequestRefused(walked.Refused().Message() + ".");
    const CrisesResult& r = walked.Value();
    Json doc = ReplayHead(inv, r);
    doc["fall_percent"] = CrisisFallDepth * 100;
    Json crises = Json::array();
    for (const CrisisRow& row : r.Rows) {
        Json crisis{{"peak_date", FormatDateYMD(row.Fall.PeakDate)},
                    {"trough_date", FormatDateYMD(row.Fall.TroughDate)},
                    {"fall_percent", row.Fall.Depth * 100},
                    {"recovery_date", OptionalDate(row.Fall.RecoveryDate)},
                    {"last_date", FormatDateYMD(row.LastDate)},
                    {"series_ended", row.SeriesEnded(r.Plan)}};
        for (int k = 0; k < ReplayKinds; ++k) crisis[ReplayKeys[k]] = CrisisWalk(row.Outcomes[static_cast<std::size_t>(k)]);
        crises.push_back(crisis);
    }
    doc["crises"] = crises;
    doc["notes"] = CrisesNotes(r);
    return Dump(doc);
}

}  // namespace morv::cli

namespace morv::cli {

std::string ExplainResults(const Invocation& inv) {
    // The run kept its curve: a second run would simulate it all again.
    const ShareExplainResult& r = *inv.session.Results.LastExplain;
    Json doc = Head("explain", inv.Value("--profile"));
    doc["group"] = r.Group + 1;
    doc["today_group"] = r.TodayGroup;
    doc["stored_share_percent"] = r.StoredSharePercent;
    doc["budget_percent"] = r.BudgetPercent;
    doc["simulations"] = r.Sims;
    doc["business_days"] = r.Days;
    Json points = Json::array();
    for (const ShareExplainPoint& p : r.Points)
        points.push_back(Json{{"share_percent", p.SharePercent},
                              {"ruin_percent", p.RuinPercent},
                              {"ruin_with_prob_death_percent", p.RuinWithProbDeathPercent}});
    doc["points"] = points;
    doc["sentence"] = ShareExplainSentence(r);
    return Dump(doc);
}

}  // namespace morv::cli
