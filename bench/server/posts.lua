-- wrk: score posts, each from a player never seen before (new installs: every post is an insert, a
-- key claim and two index entries written durably). Ids look like the game's random device ids, so
-- they land all over the id index as real ones do; the run tag (wrk ... -- TAG) and the thread and
-- request numbers in each id keep every id distinct across threads, runs and processes. Players are
-- spread over 20 countries, scores are random, and a post reports a race only now and then.
--   wrk -s posts.lua URL -- TAG
local countries = {"US", "DE", "FR", "GB", "VN", "JP", "KR", "CN", "BR", "ES",
                   "IT", "RU", "SA", "IN", "MX", "CA", "AU", "PL", "NL", "Null"}

local threads = 0

function setup(thread)
    threads = threads + 1
    thread:set("thread_number", threads)
    thread:set("seed", math.random(1, 1000000000))
end

function init(args)
    tag = args[1] or tostring(os.time())
    math.randomseed(seed)
    sent = 0
end

function request()
    sent = sent + 1
    local id = string.format("%08x-%s-%d-%d", math.random(0, 0x7fffffff), tag, thread_number, sent)
    local race = math.random(1, 20)
    local body = string.format(
        "table=useFerrolane&idUser=%s&name=Runner+%d&avatar=Null&score=%d&country=%s" ..
        "&win=%d&lose=%d&fail=0&key=bench-key-%s",
        id, sent, math.random(0, 2000000), countries[math.random(1, #countries)],
        race == 1 and 1 or 0, race == 2 and 1 or 0, id)
    return wrk.format("POST", nil, {["Content-Type"] = "application/x-www-form-urlencoded"}, body)
end
